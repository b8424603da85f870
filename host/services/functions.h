#pragma once
// Host functions the module calls.
#include <string>

#include "host/runtime/controls.h"
#include "host/runtime/datetime.h"

namespace acp {

class Session;

// Start ("1", "2") or end ("2", "2") of the accounting period; 1900-01-01 when it is not set up.
DateTime f_acr_get_qsjzrq(Session& session, const std::string& which, const std::string& side);

// Checks the box's code against `table` (extra condition `where`, "" = none); shows `notFound` in a
// message box for a code not in the table; an empty box is accepted. Raised by the pick gesture, it
// lists the rows under `headings` and a choice fills the box. Names are checked against an allow-list
// pattern and the code is bound, never pasted. True when the code is accepted.
bool f_code_name(Session& session, const std::string& table, const std::string& columns,
                 const std::string& headings, const std::string& keys, const std::string& unused,
                 const GbkText& notFound, const std::string& where, uo_singleedit& box);

// Checks the last statement on sqlca: on failure shows `failureText` and returns 0, else 1.
int f_sqlca(Session& session, const GbkText& failureText);

// Selects (highlights) a row of a data view.
void f_selectrow(DataView& view, long row);

}  // namespace acp
