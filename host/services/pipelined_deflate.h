#pragma once
// A long stream deflated by a thread of its own while its writer makes the next pieces: the pieces
// go through one raw deflate stream in their order, and the deflated bytes come back to the writer's
// thread, which passes them on. A few pieces are in the air at most, so memory stays a few pieces
// whatever the stream's length.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace acp {

class PipelinedDeflate {
  public:
    // Takes the deflated bytes in order, on the writer's thread; false stops the stream (finish()
    // then fails).
    using Sink = std::function<bool(std::string_view deflated)>;
    // Where no thread can be started, the writer's own deflates each piece as it comes.
    PipelinedDeflate(int level, Sink sink);
    ~PipelinedDeflate();
    PipelinedDeflate(const PipelinedDeflate&) = delete;
    PipelinedDeflate& operator=(const PipelinedDeflate&) = delete;

    // Hands the next piece over (taken: `piece` is left empty, with room) and passes on what is
    // deflated.
    void write(std::string& piece);
    // Ends the stream with `last` and waits for all of it; false when deflating or the sink failed.
    bool finish(std::string& last);
    // The CRC-32 and the length of everything handed over.
    std::uint32_t crc() const { return crc_; }
    std::uint64_t size() const { return size_; }

  private:
    struct Piece;
    struct Stream;
    void submit(std::string& input, bool last);
    void passOn(bool all);
    void work();

    Sink sink_;
    std::unique_ptr<Stream> stream_;
    std::mutex mutex_;
    std::condition_variable ready_, done_;
    std::deque<std::unique_ptr<Piece>> pieces_;  // in the stream's order, until passed on
    std::vector<std::unique_ptr<Piece>> spare_;  // passed on, their buffers kept for the next ones
    std::size_t started_ = 0;                    // pieces_ the thread has taken
    std::thread thread_;
    bool stopping_ = false;
    bool ok_ = true;
    std::uint32_t crc_ = 0;
    std::uint64_t size_ = 0;
};

}  // namespace acp
