#pragma once
// Text from the server: the client library hands every text (messages, cells, column names) over
// in the connection's character set GB18030, and the system holds GBK.
#include <string>
#include <string_view>

namespace acp::tds {

// The server's text as GBK. GBK's characters are the same bytes in GB18030 and pass unchanged; a
// character beyond GBK (four bytes: lead, digit, lead, digit) becomes '?', as gbk() does with one
// from UTF-8, and so does a lead and digit that no whole sequence follows (cut at the end of the
// value, or broken). Without such a sequence the result is the bytes as they are.
std::string gbkFromServer(std::string_view gb18030);
// Whether gbkFromServer gives these bytes back as they are, so they can be taken without a copy.
bool isGbkAsIs(std::string_view gb18030);

}  // namespace acp::tds
