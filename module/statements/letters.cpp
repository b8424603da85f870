/*
 * Cuts the statement list into one block of rows per supplier and fills the letter layout from one
 * block at a time. statementBlocks comes first; fillLetter then copies a block's rows, takes the
 * balance from its closing line and writes the texts around them. letterFileStem names the file a
 * letter is saved to. Texts are handled in GBK, and only the file name is turned into UTF-8.
 */
#include "module/statements/letters.h"

#include <string_view>

#include "host/db/result_layouts.h"
#include "host/runtime/convert.h"
#include "host/runtime/dataview/dataview.h"
#include "host/runtime/datetime.h"
#include "host/runtime/text.h"
#include "module/frame/unit_criteria.h"
#include "module/statements/w_acp407.h"

namespace acp {
namespace {

// A day as a letter writes it: 2026年12月31日.
std::string letterDate(const DateTime& day) {
    return std::to_string(day.year) + "年"_gbk + std::to_string(day.month) + "月"_gbk +
           std::to_string(day.day) + "日"_gbk;
}

// A name to sign with, or a line to write it on.
std::string nameOrLine(const std::string& name) {
    return name.empty() ? std::string("______________________________") : name;
}

}  // namespace

// Column csx marks an opening line with "0"; each later row extends the current block. Rows with
// csx 0, 1, 9, 0, 9 give the blocks 1 to 3 and 4 to 5. Rows ahead of the first opening line belong
// to no supplier and are passed over.
std::vector<StatementBlock> statementBlocks(const DataView& statements) {
    std::vector<StatementBlock> blocks;
    for (long row = 1; row <= statements.rowCount(); ++row) {
        if (statements.getItemString(row, "csx") == "0") {
            blocks.push_back({row, row, statements.getItemString(row, "cdm").value_or(""),
                              statements.getItemString(row, "cmc").value_or("")});
        } else if (!blocks.empty()) {
            blocks.back().last = row;
        }
    }
    return blocks;
}

// Code "A/1" with name "X" gives "A_1_X". Two suppliers whose texts differ only in replaced
// characters would share a stem unless their codes tell them apart.
Utf8 letterFileStem(const std::string& code, const std::string& name) {
    // In UTF-8 no byte of a Chinese character is an ASCII one, as a GBK trail byte may be.
    std::string stem = utf8(trim(code) + "_" + trim(name));
    for (char& c : stem) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    // The "_" between code and name keeps the stem from being empty, so front() has a character to
    // read.
    if (stem.front() == '.') stem.front() = '_';
    return Utf8(stem);
}

void fillLetter(DataView& letter, const DataView& statements, const StatementBlock& block,
                const LetterTexts& texts) {
    letter.setDataObject(letter.dataObject());  // drops the rows of the letter before
    for (long row = block.first; row <= block.last; ++row) {
        // Row 0 stands for the end of the list, so the lines keep their order.
        const long to = letter.insertRow(0);
        // Values are copied by column name: the statement list and the letter layout must both
        // have the columns of kAcr404Result.
        for (const db::ResultColumn& column : db::kAcr404Result)
            letter.setItem(to, column.name, statements.getItem(row, column.name));
    }
    const std::string period =
        monthForHeading(texts.firstMonth) + " 至 "_gbk + monthForHeading(texts.lastMonth);
    // The block's last row must be the closing line, as its nqmye is the balance to confirm; a
    // missing value counts as zero.
    const Decimal balance = statements.getItemDecimal(block.last, "nqmye").value_or(Decimal());
    std::string amount = toText(Value(balance), "###,###,###,##0.00");
    // A negative balance is money paid in advance to the supplier, and the letter says so beside
    // the figure.
    if (balance < Decimal()) amount += "（负数为本公司预付贵公司的款项）"_gbk;
    letter.setObjectText("t_to", "致："_gbk + block.name + "（供应商代码："_gbk + block.code + "）"_gbk);
    letter.setObjectText(
        "t_body1",
        "本公司正在核对与贵公司的往来账项。下列数据出自本公司账簿记录，对账期间："_gbk + period + "。"_gbk);
    letter.setObjectText(
        "t_body2",
        "如与贵公司记录相符，请在回执“信息证明无误”处签章证明；如有不符，请在“信息不符”处列明不符项目。"_gbk);
    letter.setObjectText("t_from", "本公司："_gbk + nameOrLine(texts.company));
    // The balance is dated to the last day of the closing month, for "202602" 28 February 2026,
    // while the signature below carries today's date.
    letter.setObjectText("t_confirm", "截至"_gbk + letterDate(lastDayOfStatementMonth(texts.lastMonth)) +
                                          "，本公司账面应付贵公司余额为人民币 "_gbk + amount +
                                          " 元，请予确认。"_gbk);
    letter.setObjectText("t_aging1", "其中账龄  "_gbk + texts.agedFirst);
    letter.setObjectText("t_aging2", texts.agedLast);
    letter.setObjectText("t_sender", "本公司（盖章）："_gbk + nameOrLine(texts.company) +
                                         "        日期："_gbk + letterDate(DateTime::now().date()));
}

}  // namespace acp
