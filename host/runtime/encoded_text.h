#pragma once
// Texts on their way to a person, typed by their encoding so that the two cannot be mixed up:
// GbkText holds GBK bytes (the system's own messages, the database's error texts, error returns),
// Utf8 what the outside speaks (SQLite's messages, the console, files, the screen). Neither turns
// into the other or into a plain std::string by itself: gbk() and utf8() in text.h convert, str()
// hands the bytes to an interface that expects exactly this encoding.
#include <ostream>
#include <string>
#include <utility>

namespace acp {

template <typename Encoding>
class EncodedText {
  public:
    EncodedText() = default;
    // The caller vouches that `bytes` are in this encoding already.
    explicit EncodedText(std::string bytes) : bytes_(std::move(bytes)) {}

    const std::string& str() const { return bytes_; }
    bool empty() const { return bytes_.empty(); }

    EncodedText& operator+=(const EncodedText& more) {
        bytes_ += more.bytes_;
        return *this;
    }
    friend EncodedText operator+(EncodedText a, const EncodedText& b) {
        a += b;
        return a;
    }
    friend bool operator==(const EncodedText&, const EncodedText&) = default;

  private:
    std::string bytes_;
};

using GbkText = EncodedText<struct GbkEncoding>;
using Utf8 = EncodedText<struct Utf8Encoding>;

// A UTF-8 text equals a literal of the source, UTF-8 too (a std::string says nothing of its
// encoding: it compares through str()), and prints to a UTF-8 stream.
inline bool operator==(const Utf8& text, const char* literal) {
    return text.str() == literal;
}
inline std::ostream& operator<<(std::ostream& out, const Utf8& text) {
    return out << text.str();
}

}  // namespace acp
