#pragma once
// How a container lets go of an element. Containers hold objects as plain pointers and are told at
// construction whether they own them; an owning container deletes the objects it removes or
// replaces. Every other kind of element (numbers, strings, records, shared pointers) releases
// whatever it holds in its own destructor, so nothing is done for it here.
#include <type_traits>

namespace tsq {

template <typename T>
inline constexpr bool kIsObjectPointer = std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>;

// What a container does with an element when it removes or replaces it. Specialised for element
// kinds that hold an object somewhere inside (a map's key/value pair).
template <typename T>
struct TutlElementTraits {
  static void Finalize(T& element, bool freeObject) {
    if constexpr (kIsObjectPointer<T>) {
      if (freeObject) {
        delete element;
        element = nullptr;
      }
    }
  }

  // Replacing an element by the object it already holds must not free that object.
  static bool HoldsSameObject(const T& held, const T& replacement) {
    if constexpr (kIsObjectPointer<T>)
      return held != nullptr && held == replacement;
    else
      return false;
  }
};

template <typename T>
void FinalizeObject(T& element, bool freeObject) {
  TutlElementTraits<T>::Finalize(element, freeObject);
}

}  // namespace tsq
