#pragma once
// The host as the script runner and the desktop both start it: the data-view catalog, sqlca on the
// database opened read-only, the globals, and every window class registered.
#include <memory>
#include <string>

#include "host/runtime/dataview/catalog.h"
#include "host/runtime/session.h"
#include "host/runtime/transaction.h"

namespace acp {

class Host {
  public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Registers the data views and opens the SQLite database at `dbPath` read-only. "" on success,
    // else one clear line.
    Utf8 prepare(const std::string& dbPath);
    // The session on `presenter` with sqlca, the globals and the windows; call after prepare.
    Session& start(Presenter& presenter);
    Session* session() const { return session_.get(); }
    // What the settings of the database's login waive of its protection; "" when nothing.
    const GbkText& warning() const { return warning_; }

  private:
    Catalog catalog_;
    std::unique_ptr<Transaction> db_;
    GbkText warning_;
    std::unique_ptr<Session> session_;  // destroyed before the database and the catalog
};

}  // namespace acp
