// Where registration leaves each C++ type's registry entry.
#pragma once

namespace vp {

struct TypeInfo;

// The registry entry of T, filled when T registers (nullptr for an unregistered type).
template <class T>
struct TypeSlot {
    static inline const TypeInfo* info = nullptr;
};

}  // namespace vp
