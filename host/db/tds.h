#pragma once
// The server backend over FreeTDS db-lib, named by tds://USER@HOST[:PORT]/DATABASE. The password
// comes from the environment variable ACP_DB_PASSWORD only: a URL that carries one is refused, and
// no error text, log or trace ever holds it. Text arguments travel as their GBK bytes and result
// text comes back as GBK bytes (GB18030, the client character set, reads them unchanged).
#include <memory>
#include <string>
#include <string_view>

#include "host/runtime/transaction.h"

namespace acp {

struct TdsUrl {
    std::string user;
    std::string host;
    int port = 1433;
    std::string database;
};

bool isTdsUrl(std::string_view url);

// "" or a clear error text. The error never repeats the URL or any part of a password.
GbkText parseTdsUrl(std::string_view url, TdsUrl& out);

// From the environment: ACP_DB_LOGIN_TIMEOUT and ACP_DB_QUERY_TIMEOUT (seconds), ACP_DB_ENCRYPT
// ("require", the default, or "request": a server without encryption is accepted),
// ACP_DB_CA_FILE (the authorities the server's certificate may chain to, as a PEM file, in place
// of the system's) and ACP_DB_TRUST_SERVER_CERTIFICATE ("yes": any certificate is accepted). The
// login as a whole, and each statement's waits on the server together, end within their time-out
// and a second, however the server answers; a statement cut that way leaves the connection closed.
struct TdsSettings {
    int loginTimeout = 10;
    int queryTimeout = 60;
    bool requireEncryption = true;
    bool verifyServer = true;  // the certificate names the URL's host and chains to a trusted authority
    std::string caFile;        // the trusted authorities; "" for the system's
};
// "" or an error text for a time-out that is not a whole number of seconds from 1 to 3600, an
// ACP_DB_ENCRYPT or ACP_DB_TRUST_SERVER_CERTIFICATE other than their values, or a CA file that
// cannot be read.
GbkText readTdsSettings(TdsSettings& out);

// What the settings waive of the login's protection, as a warning to show wherever the database
// opens; "" when they waive nothing.
GbkText tdsSettingsWarning(const TdsSettings& settings);

// Connects with the password from ACP_DB_PASSWORD. nullptr and a clear error text: a bad
// URL, no password, a refused or timed-out connection, the server's own login error.
std::unique_ptr<Transaction> openTds(std::string_view url, GbkText& error);
std::unique_ptr<Transaction> openTds(const TdsUrl& url, const TdsSettings& settings, GbkText& error);

}  // namespace acp
