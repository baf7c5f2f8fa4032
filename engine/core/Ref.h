#pragma once
// Handles to scene objects and components that read as missing once their target is removed.
#include <cstddef>
#include <memory>
#include <new>

#include "engine/core/Pool.h"

namespace engine {

// Shared by an object and every handle to it; `alive` turns false when the object is removed.
struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at.
class Object {
  public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    // Scene objects and components come from size pools (see Pool.h).
    static void* operator new(std::size_t size) { return pool::take(size); }
    static void* operator new(std::size_t size, std::align_val_t a) {
        return pool::take(size, std::size_t(a));
    }
    static void operator delete(void* p, std::size_t size) noexcept { pool::give(p, size); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
        pool::give(p, size, std::size_t(a));
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { token_->alive = false; }
    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    bool alive() const { return alive_; }
    // Called by the scene when the object is removed; handles read as missing from then on.
    void markDead() {
        alive_ = false;
        token_->alive = false;
    }

  private:
    std::shared_ptr<LifeToken> token_;
    bool alive_ = true;  // the token's state, kept here too so that asking costs no extra hop
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? p->lifeToken() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
