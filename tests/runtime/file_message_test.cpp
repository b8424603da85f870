// What a user reads of a file that was not written: the program's sentence, the system's text on a
// line of its own only when there is one.
#include "host/runtime/file_message.h"

#include <gtest/gtest.h>

#include "host/runtime/text.h"

namespace acp {
namespace {

using Kind = FileOutcome::Kind;

TEST(FileMessage, SaysWhatFailedAndWhatToDoThenTheSystemsText) {
    const struct Case {
        FileOutcome outcome;
        const char* shown;
    } cases[] = {
        {{Kind::Written, "/data/应付.xlsx", Utf8("ignored")}, ""},
        {{Kind::Cancelled, "/data/应付.xlsx", {}}, "导出已取消，未写入文件 /data/应付.xlsx。"},
        {{Kind::CannotWrite, "/data/应付.xlsx", Utf8("Permission denied")},
         "无法写入文件 "
         "/data/应付.xlsx。请检查文件夹是否存在、是否有写入权限、磁盘是否已满，或换一个文件名后重试。"
         "\n系统信息：Permission denied"},
        {{Kind::SheetTooLarge, "/data/big.xlsx", Utf8("a worksheet holds at most 1048576 lines")},
         "列表的行数或列数超出了工作表的上限，无法导出为 /data/big.xlsx。请改为导出 CSV 文件（文件名以 .csv "
         "结尾），CSV 没有这个限制。\n系统信息：a worksheet holds at most 1048576 lines"},
        {{Kind::WrongEnding, "list.txt", {}},
         "无法导出为 list.txt：文件名须以 .xlsx 或 .csv 结尾（PDF 以 .pdf 结尾）。请改正文件名后重试。"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(fileMessage(c.outcome)), c.shown) << c.shown;
}

TEST(FileMessage, APrintFailureLeadsWithWhatToDo) {
    EXPECT_EQ(utf8(printFailedMessage(Utf8("cannot start a new page"))),
              "无法打印。请检查打印机是否已连接、已开机并且有纸，或选择另一台打印机后重试。\n系统信息：cannot"
              " start a "
              "new page");
    EXPECT_EQ(utf8(printFailedMessage(Utf8())),
              "无法打印。请检查打印机是否已连接、已开机并且有纸，或选择另一台打印机后重试。");
}

}  // namespace
}  // namespace acp
