/*
 * Joins a sentence for the user with the other party's own text; both database variants and the
 * retrieval message end up in the same joining function.
 */
#include "host/runtime/db_message.h"

#include "host/runtime/text.h"

namespace acp {

GbkText explained(const GbkText& sentence, const GbkText& source, const GbkText& detail) {
    GbkText text = sentence;
    // The source label depends on the detail: without one, the sentence stands alone and no bare
    // label follows.
    if (!detail.empty()) text += "\n"_gbk_text + source + detail;
    return text;
}

GbkText databaseMessage(const GbkText& whatFailed, const DbStatus& status) {
    return databaseMessage(whatFailed, status.text);
}

GbkText databaseMessage(const GbkText& whatFailed, const GbkText& databaseText) {
    return explained(whatFailed, "数据库信息："_gbk_text, databaseText);
}

GbkText retrievalFailedMessage(const DbStatus& status) {
    return databaseMessage("读取数据失败，列表已清空。请重新查询；仍然失败时请联系系统管理员。"_gbk_text,
                           status);
}

}  // namespace acp
