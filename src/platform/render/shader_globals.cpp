/*
 * Holds the one shared table, built on first use.
 */
#include "platform/render/shader_globals.h"

namespace vp {

ShaderGlobals& shaderGlobals() {
    static ShaderGlobals g;
    return g;
}

}  // namespace vp
