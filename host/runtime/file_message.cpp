/*
 * Turns the outcome of writing a file, or the failure of a print, into the message a user reads.
 * Sentences that name a file are put together in UTF-8, the encoding of the path, and converted to
 * GBK once at the end, where explained adds the system's own text.
 */
#include "host/runtime/file_message.h"

#include <cerrno>
#include <cstring>

#include "host/runtime/db_message.h"
#include "host/runtime/text.h"

namespace acp {

FileOutcome refusedBySystem() {
    // The path stays empty here; fileMessage names no file unless the caller fills it in.
    return {FileOutcome::Kind::CannotWrite, {}, errno ? Utf8(std::strerror(errno)) : Utf8()};
}

GbkText fileMessage(const FileOutcome& outcome) {
    const Utf8 path(outcome.path);
    Utf8 sentence;
    switch (outcome.kind) {
        case FileOutcome::Kind::Written:
            // Returns before explained is reached, so a written file yields an empty message even
            // if detail holds text.
            return {};
        case FileOutcome::Kind::Cancelled:
            sentence = Utf8("导出已取消，未写入文件 ") + path + Utf8("。");
            break;
        case FileOutcome::Kind::CannotWrite:
            sentence = Utf8("无法写入文件 ") + path +
                       Utf8("。请检查文件夹是否存在、是否有写入权限、磁盘是否已满，或换一个文件名后重试。");
            break;
        case FileOutcome::Kind::WrongEnding:
            sentence = Utf8("无法导出为 ") + path +
                       Utf8("：文件名须以 .xlsx 或 .csv 结尾（PDF 以 .pdf 结尾）。请改正文件名后重试。");
            break;
        case FileOutcome::Kind::SheetTooLarge:
            sentence = Utf8("列表的行数或列数超出了工作表的上限，无法导出为 ") + path +
                       Utf8("。请改为导出 CSV 文件（文件名以 .csv 结尾），CSV 没有这个限制。");
            break;
        case FileOutcome::Kind::BookTooLarge:
            sentence = Utf8("列表太大，超出了 XLSX 文件中一个工作表的 4 GB 上限，无法导出为 ") + path +
                       Utf8("。请改为导出 CSV 文件（文件名以 .csv 结尾），CSV 没有这个限制。");
            break;
        case FileOutcome::Kind::NoPdf:
            sentence =
                Utf8("无法导出 PDF：这个版本不含图形界面，不能生成 PDF。请导出为 .xlsx 或 .csv 文件。");
            break;
    }
    // The detail is UTF-8 like the sentence, so both pass through gbk before they are joined with
    // the GBK label.
    return explained(gbk(sentence), "系统信息："_gbk_text, gbk(outcome.detail));
}

GbkText printFailedMessage(const Utf8& detail) {
    return explained("无法打印。请检查打印机是否已连接、已开机并且有纸，或选择另一台打印机后重试。"_gbk_text,
                     "系统信息："_gbk_text, gbk(detail));
}

}  // namespace acp
