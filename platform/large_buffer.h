// A buffer of a few megabytes of floats that is filled over and over (the render's file chunks):
// taken on the system's large pages where it lends them for the asking, so that its first filling
// costs one page fault per 2 MB instead of one per 4 KB, and mapped apart from the heap, so that making
// it touches no memory at all. Its values start undefined, as `new float[]`.
#pragma once

#include <cstddef>
#include <memory>

namespace wf
{
// Main thread, before any other thread starts: lets the heap of a short-lived process (a render) lie on
// large pages, so that the tens of megabytes its sounds and buffers fill at once cost a page fault per
// 2 MB rather than per 4 KB. Every thread then allocates from the one heap, which keeps what is freed
// for the next allocation rather than giving it back. Only advice: where the system lends no large
// pages for the asking, it changes nothing but that.
void HoldTheHeapOnLargePages() noexcept;

class LargeFloatBuffer
{
  public:
    LargeFloatBuffer() = default;
    // Any thread: room for `values` floats (none when 0); throws std::bad_alloc as new does.
    explicit LargeFloatBuffer(std::size_t values);

    float* Data() noexcept { return _values.get(); }
    const float* Data() const noexcept { return _values.get(); }
    std::size_t Size() const noexcept { return _size; }

  private:
    struct Free
    {
        std::size_t bytes; // the whole mapping
        void operator()(float* values) const noexcept;
    };
    std::unique_ptr<float[], Free> _values{nullptr, Free{0}};
    std::size_t _size = 0;
};
} // namespace wf
