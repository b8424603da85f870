// A stream deflated by a thread of its own: the deflated bytes passed on are one raw deflate stream
// of everything handed over, whatever the pieces' sizes, with its CRC-32 and length.
#include "host/services/pipelined_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace acp {
namespace {

// Gives back the inflated text, or a message naming zlib's return code, so a broken stream fails
// the caller's comparison instead of needing a check of its own.
std::string inflated(const std::string& deflated, std::size_t size) {
    // The spare byte lets a stream one byte too long come back whole and compare unequal; a longer
    // one never reaches Z_STREAM_END.
    std::string out(size + 1, '\0');
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return "inflateInit2 failed";
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
    z.avail_in = static_cast<uInt>(deflated.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    // Input left after the end means a second stream follows, as when each piece is finished
    // separately.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? out : "not one whole stream (" + std::to_string(rc) + ")";
}

TEST(PipelinedDeflate, PiecesOfAnySizeMakeOneStreamOfTheWholeWithItsCrc) {
    std::string whole;
    for (int r = 0; whole.size() < 3'000'000; ++r)
        whole += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r * 7919 % 100003) +
                 "</v></c><c><is><t>供应商" + std::to_string(r % 977) + "</t></is></c></row>";
    // One round is 805,542 bytes, so the text takes three rounds and part of a fourth, whose
    // 700000 is cut to what remains.
    const std::vector<std::size_t> sizes{1, 0, 40000, 65536, 5, 700000};
    std::string out;
    PipelinedDeflate deflate(Z_BEST_SPEED, [&](std::string_view d) {
        out += d;
        return true;
    });
    std::size_t at = 0;
    for (std::size_t i = 0; at < whole.size() - 100; ++i) {
        std::string piece = whole.substr(at, std::min(sizes[i % sizes.size()], whole.size() - 100 - at));
        // Counted before write(), which leaves the piece empty.
        at += piece.size();
        deflate.write(piece);
        EXPECT_TRUE(piece.empty());
    }
    // The 100 bytes held back reach the stream through finish(), so size and CRC must cover them
    // too.
    std::string last = whole.substr(at);
    ASSERT_TRUE(deflate.finish(last));
    EXPECT_EQ(deflate.size(), whole.size());
    EXPECT_EQ(deflate.crc(), crc32_z(0, reinterpret_cast<const Bytef*>(whole.data()), whole.size()));
    EXPECT_LT(out.size(), whole.size() / 4);
    EXPECT_TRUE(inflated(out, whole.size()) == whole);
}

TEST(PipelinedDeflate, ASinkThatFailsFailsTheStream) {
    int calls = 0;
    // True for the first call, false for the second.
    PipelinedDeflate deflate(Z_BEST_SPEED, [&](std::string_view) { return ++calls < 2; });
    std::uint32_t seed = 1;
    for (int i = 0; i < 20; ++i) {
        // Bytes that do not compress, so that every piece gives deflated bytes of its own.
        std::string piece(100000, '\0');
        // The seed runs on across pieces, so none repeats another; the top byte is taken because
        // the low bits cycle quickly.
        for (char& c : piece) c = static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
        deflate.write(piece);
    }
    std::string last = "end";
    EXPECT_FALSE(deflate.finish(last));
    EXPECT_EQ(calls, 2) << "nothing is passed on once the sink failed";
}

}  // namespace
}  // namespace acp
