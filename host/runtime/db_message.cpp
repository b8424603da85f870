#include "host/runtime/db_message.h"

#include "host/runtime/text.h"

namespace acp {

GbkText databaseMessage(const GbkText& whatFailed, const DbStatus& status) {
    GbkText text = whatFailed;
    if (!status.text.empty()) text += "\n数据库信息："_gbk_text + status.text;
    return text;
}

GbkText retrievalFailedMessage(const DbStatus& status) {
    return databaseMessage("读取数据失败，列表已清空。请重新查询；仍然失败时请联系系统管理员。"_gbk_text,
                           status);
}

}  // namespace acp
