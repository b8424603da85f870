#pragma once
// Reads the cells of the first worksheet of an .xlsx file back, so export tests check what a
// spreadsheet program would show rather than the file's magic bytes.
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace acp::test_support {

struct XlsxCell {
    std::string value;  // the number as written, or the text
    bool number = false;
    int style = 0;  // index of the cell's format
};

namespace xlsx_detail {

inline std::uint32_t le(const std::string& s, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

// One member of a zip archive, inflated; nullopt when it is not there or broken (its length or its
// CRC-32 not those the archive gives).
inline std::optional<std::string> member(const std::string& zip, const std::string& name) {
    const std::size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    if (end == std::string::npos || end + 22 > zip.size()) return std::nullopt;
    std::size_t at = le(zip, end + 16, 4);
    for (std::uint32_t n = le(zip, end + 10, 2); n > 0 && at + 46 <= zip.size(); --n) {
        const std::uint32_t method = le(zip, at + 10, 2), crc = le(zip, at + 16, 4),
                            packed = le(zip, at + 20, 4), size = le(zip, at + 24, 4);
        const std::uint32_t nameLen = le(zip, at + 28, 2), extra = le(zip, at + 30, 2),
                            comment = le(zip, at + 32, 2);
        const std::uint32_t local = le(zip, at + 42, 4);
        if (zip.compare(at + 46, nameLen, name) == 0 && nameLen == name.size()) {
            const std::size_t data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
            if (data + packed > zip.size()) return std::nullopt;
            // A member whose check sum is not its bytes' is broken, as an unpacker would say.
            auto checked = [&](std::string bytes) -> std::optional<std::string> {
                if (crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) != crc)
                    return std::nullopt;
                return bytes;
            };
            if (method == 0) return checked(zip.substr(data, packed));
            std::string out(size, '\0');
            z_stream z{};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = size;
            const int rc = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (rc != Z_STREAM_END || z.total_out != size) return std::nullopt;
            return checked(std::move(out));
        }
        at += 46 + nameLen + extra + comment;
    }
    return std::nullopt;
}

inline std::string attribute(const std::string& tag, const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    const std::size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
}

inline std::string unescaped(std::string s) {
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += std::string(to).size())
            s.replace(at, std::string(from).size(), to);
    return s;
}

// A cell text as a spreadsheet program shows it: "_x000D_" and its like are the characters they
// stand for (only those below 0x80 are used here).
inline std::string decoded(std::string s) {
    for (std::size_t at = 0; (at = s.find("_x", at)) != std::string::npos; ++at) {
        if (at + 7 > s.size() || s[at + 6] != '_') continue;
        const std::string hex = s.substr(at + 2, 4);
        if (hex.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) continue;
        s.replace(at, 7, 1, static_cast<char>(std::stoi(hex, nullptr, 16)));
    }
    return s;
}

// The `index`th (from 0) element starting with `open` after the first `section` of `xml`, up to
// `close`; "" when there is none.
inline std::string nth(const std::string& xml, const char* section, const char* open, int index,
                       const char* close = ">") {
    std::size_t at = xml.find(section);
    for (int i = 0; at != std::string::npos && i <= index; ++i) at = xml.find(open, at + 1);
    if (at == std::string::npos) return {};
    return xml.substr(at, xml.find(close, at) - at);
}

inline std::string file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace xlsx_detail

// The cells of the first worksheet by their reference ("A1"); empty when the file cannot be read.
// A part of the workbook ("xl/styles.xml"), inflated; nullopt when it is missing or broken.
inline std::optional<std::string> xlsxPart(const std::string& path, const std::string& name) {
    return xlsx_detail::member(xlsx_detail::file(path), name);
}

inline std::map<std::string, XlsxCell> xlsxCells(const std::string& path) {
    std::map<std::string, XlsxCell> cells;
    const auto sheet = xlsxPart(path, "xl/worksheets/sheet1.xml");
    if (!sheet) return cells;
    for (std::size_t at = 0; (at = sheet->find("<c ", at)) != std::string::npos;) {
        const std::size_t tagEnd = sheet->find('>', at);
        const std::string tag = sheet->substr(at, tagEnd - at);
        const std::size_t close = sheet->find("</c>", tagEnd);
        const std::string body =
            tag.back() == '/' ? std::string() : sheet->substr(tagEnd + 1, close - tagEnd - 1);
        XlsxCell cell;
        const std::string type = xlsx_detail::attribute(tag, "t");
        cell.number = type.empty() || type == "n";
        const std::string style = xlsx_detail::attribute(tag, "s");
        cell.style = style.empty() ? 0 : std::stoi(style);
        const char* open = cell.number ? "<v>" : "<t";
        std::size_t from = body.find(open);
        if (from != std::string::npos) {
            from = body.find('>', from) + 1;
            cell.value = xlsx_detail::unescaped(body.substr(from, body.find('<', from) - from));
            if (!cell.number) cell.value = xlsx_detail::decoded(cell.value);
        }
        cells[xlsx_detail::attribute(tag, "r")] = cell;
        at = tag.back() == '/' ? tagEnd : close;
    }
    return cells;
}

// The number format of a cell's style ("#,##0.00", "yyyy/mm/dd"); "" for the general format.
inline std::string xlsxFormat(const std::string& path, int style) {
    const auto styles = xlsxPart(path, "xl/styles.xml");
    if (!styles) return {};
    std::map<std::string, std::string> formats;
    for (std::size_t at = 0; (at = styles->find("<numFmt ", at)) != std::string::npos; ++at) {
        const std::string tag = styles->substr(at, styles->find('>', at) - at);
        formats[xlsx_detail::attribute(tag, "numFmtId")] =
            xlsx_detail::unescaped(xlsx_detail::attribute(tag, "formatCode"));
    }
    return formats[xlsx_detail::attribute(xlsx_detail::nth(*styles, "<cellXfs", "<xf ", style), "numFmtId")];
}

// Whether the font of a cell's style is bold.
inline bool xlsxBold(const std::string& path, int style) {
    const auto styles = xlsxPart(path, "xl/styles.xml");
    if (!styles) return false;
    const std::string xf = xlsx_detail::nth(*styles, "<cellXfs", "<xf ", style);
    const std::string font = xlsx_detail::attribute(xf, "fontId");
    if (font.empty()) return false;
    return xlsx_detail::nth(*styles, "<fonts", "<font>", std::stoi(font), "</font>").find("<b/>") !=
           std::string::npos;
}

}  // namespace acp::test_support
