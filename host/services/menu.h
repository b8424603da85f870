#pragma once
// Host menus m_sys_34, m_sys_20, m_sys_10: numbered items from is_menutext plus the preview, print,
// query and lock items.
#include <string>
#include <vector>

namespace acp {

enum class MenuCommand { Custom, Preview, Print, Query, Lock, Close };

struct MenuItem {
    MenuCommand command = MenuCommand::Custom;
    int number = 0;       // Custom: raises ue_cus(number)
    std::string caption;  // GBK
};

struct Menu {
    std::string name;  // "m_sys_34" ...
    std::vector<MenuItem> items;
};

}  // namespace acp
