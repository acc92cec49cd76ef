#pragma once
// Advice to the kernel for large arrays about to be filled front to back.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace kvr::files {

// Asks for the whole 2 MB stretches of the array to be backed with large
// pages: one fault where small pages cost five hundred. Arrays under 8 MB are
// left alone. Advice only; nothing changes where it is not followed.
void adviseLargePages(void* data, size_t bytes);

// Room of at least `bytes` starting on a 2 MB boundary, advised onto large
// pages from its first byte (an array of a few MB gains as much as a big
// one); freed by releaseLargePageRoom with the same size.
void* largePageRoom(size_t bytes);
void releaseLargePageRoom(void* data, size_t bytes);

// From this many bytes on, LargePageAllocator takes its room on large pages.
inline constexpr size_t LargePageRoomFrom = size_t{2} << 20;

// For scratch arrays of a run that are written whole before they are read:
// elements made without a value are left as they come (no clearing), and
// arrays from 2 MB on lie on large pages.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = LargePageAllocator<U>;
    };
    LargePageAllocator() = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n * sizeof(T) >= LargePageRoomFrom) return static_cast<T*>(largePageRoom(n * sizeof(T)));
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) >= LargePageRoomFrom)
            releaseLargePageRoom(p, n * sizeof(T));
        else
            ::operator delete(p);
    }
    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace kvr::files
