#include "host/runtime/db_message.h"

#include "host/runtime/text.h"

namespace acp {

std::string databaseMessage(std::string_view whatFailed, const DbStatus& status) {
    std::string text(whatFailed);
    if (!status.text.empty()) text += "\n"_gbk + "数据库信息："_gbk + status.text;
    return text;
}

std::string retrievalFailedMessage(const DbStatus& status) {
    return databaseMessage("读取数据失败，列表已清空。请重新查询；仍然失败时请联系系统管理员。"_gbk, status);
}

}  // namespace acp
