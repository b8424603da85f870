#include "host/services/pipelined_deflate.h"

#include <zlib.h>

#include <system_error>

namespace acp {

namespace {
// Pieces handed over and not yet passed on, at most: enough that the deflating thread, once woken,
// has work for a while and the writer seldom waits for it to wake (on a busy machine that wait is
// long); few enough that memory stays half a megabyte.
constexpr std::size_t kInTheAir = 8;
}  // namespace

struct PipelinedDeflate::Piece {
    std::string input, output;
    bool last = false, done = false, ok = true;
};

// The one deflate stream all pieces go through, and the CRC-32 of what went in.
struct PipelinedDeflate::Stream {
    z_stream z{};
    bool ready = false;
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    explicit Stream(int level) {
        ready = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~Stream() {
        if (ready) deflateEnd(&z);
    }
    void deflatePiece(Piece& p) {
        if (!ready) {
            p.ok = false;
            return;
        }
        crc = static_cast<std::uint32_t>(
            crc32_z(crc, reinterpret_cast<const Bytef*>(p.input.data()), p.input.size()));
        size += p.input.size();
        const int flush = p.last ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(p.input.data());
        z.avail_in = static_cast<uInt>(p.input.size());
        p.output.resize(p.input.size() / 2 + 4096);
        std::size_t have = 0;
        while (true) {
            z.next_out = reinterpret_cast<Bytef*>(p.output.data() + have);
            z.avail_out = static_cast<uInt>(p.output.size() - have);
            const int rc = deflate(&z, flush);
            have = p.output.size() - z.avail_out;
            if (rc == Z_STREAM_ERROR) {
                p.ok = false;
                return;
            }
            if (p.last ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0) break;
            p.output.resize(p.output.size() * 2);
        }
        p.output.resize(have);
    }
};

PipelinedDeflate::PipelinedDeflate(int level, Sink sink)
    : sink_(std::move(sink)), stream_(std::make_unique<Stream>(level)) {
    try {
        thread_ = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        // No thread: the writer's own deflates.
    }
}

PipelinedDeflate::~PipelinedDeflate() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void PipelinedDeflate::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ready_.wait(lock, [&] { return stopping_ || started_ < pieces_.size(); });
        if (stopping_) return;
        Piece& p = *pieces_[started_++];
        lock.unlock();
        stream_->deflatePiece(p);
        lock.lock();
        p.done = true;
        done_.notify_all();
    }
}

void PipelinedDeflate::submit(std::string& input, bool last) {
    std::unique_ptr<Piece> piece;
    {
        const std::lock_guard lock(mutex_);
        if (!spare_.empty()) {
            piece = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    if (!piece) piece = std::make_unique<Piece>();
    // The writer goes on in the buffer of a piece passed on before, still in the processor's cache.
    piece->input.swap(input);
    input.clear();
    piece->last = last;
    piece->done = false;
    piece->ok = true;
    if (!thread_.joinable()) {
        stream_->deflatePiece(*piece);
        piece->done = true;
    }
    {
        const std::lock_guard lock(mutex_);
        if (piece->done) ++started_;
        pieces_.push_back(std::move(piece));
    }
    ready_.notify_one();
}

void PipelinedDeflate::passOn(bool all) {
    std::unique_lock lock(mutex_);
    while (!pieces_.empty()) {
        if (!pieces_.front()->done) {
            if (!all && pieces_.size() <= kInTheAir) return;
            done_.wait(lock, [&] { return pieces_.front()->done; });
        }
        std::unique_ptr<Piece> p = std::move(pieces_.front());
        pieces_.pop_front();
        --started_;
        lock.unlock();
        ok_ = ok_ && p->ok && (p->output.empty() || sink_(p->output));
        lock.lock();
        spare_.push_back(std::move(p));
    }
    if (all) {
        crc_ = stream_->crc;
        size_ = stream_->size;
    }
}

void PipelinedDeflate::write(std::string& piece) {
    if (piece.empty()) return;
    submit(piece, false);
    passOn(false);
}

bool PipelinedDeflate::finish(std::string& last) {
    submit(last, true);
    passOn(true);
    return ok_;
}

}  // namespace acp
