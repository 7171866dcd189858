// vorthane_pack SOURCE_DIR OUT_FILE: packs a content-pack folder (pack.json, templates/,
// resources/) into a content pack with its manifest. Run by the build.
#include <cstdio>
#include <string>

#include "platform/sdk/content_pack.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorthane_pack SOURCE_DIR OUT_FILE\n");
        return 2;
    }
    std::string error;
    if (!vp::sdk::buildContentPack(argv[1], argv[2], error)) {
        std::fprintf(stderr, "vorthane_pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
