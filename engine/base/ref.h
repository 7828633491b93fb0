// Intrusive reference counting for nodes, actions and textures.
// Parents own their children; a Ref<T> retains an object held anywhere else (off the tree,
// in a member that must survive removal, in a container).
#pragma once
#include <cassert>
#include <cstddef>
#include <utility>

namespace engine {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  void retain() { ++refs_; }
  // Deletes the object when the last owner lets go.
  void release() {
    assert(refs_ > 0 && "release of an object nobody holds");
    if (--refs_ == 0) delete this;
  }
  int getReferenceCount() const { return refs_; }

 private:
  int refs_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p) { if (p_) p_->retain(); }
  Ref(const Ref& o) : Ref(o.p_) {}
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
  template <class U>
  Ref(Ref<U>&& o) noexcept : p_(static_cast<T*>(o.detach())) {}
  ~Ref() { if (p_) p_->release(); }
  Ref& operator=(Ref o) noexcept { std::swap(p_, o.p_); return *this; }

  T* get() const { return p_; }
  T* operator->() const { assert(p_); return p_; }
  T& operator*() const { assert(p_); return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const Ref& o) const { return p_ == o.p_; }
  bool operator==(const T* o) const { return p_ == o; }
  // Gives up ownership without releasing (the caller takes over one reference).
  T* detach() { return std::exchange(p_, nullptr); }
  void reset() { *this = Ref(); }

 private:
  T* p_ = nullptr;
};

// new T(args...), then T::init(); a failed init gives an empty Ref (and the object is freed).
template <class T, class... A>
Ref<T> create(A&&... args) {
  Ref<T> r(new T(std::forward<A>(args)...));
  if (!r->init()) return nullptr;
  return r;
}

}  // namespace engine
