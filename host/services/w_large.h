#pragma once
// The host ancestors. w_large: result and detail windows (open sequence, menu, resize, lock, query,
// preview hand-off); w_middle and w_small: the dialogs, with the pick indicator p_doublepic.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/controls.h"
#include "host/runtime/window.h"
#include "host/services/menu.h"
#include "host/services/records.h"
#include "host/services/uo_sys_resize.h"

namespace acp {

class w_large : public Window {
  public:
    w_large(Session& session, std::string className);

    bool ib_resize_enable = false;
    uo_sys_resize inv_resize;
    // What the window shows, its title without the application's prefix ("应付单据查询"), GBK.
    const std::string& subject() const { return subject_; }
    std::string is_menu;                     // the host menu the window wants
    std::map<int, std::string> is_menutext;  // caption of numbered command n (GBK)
    DataView* idw_lock = nullptr;
    Picture p_doublepic;
    const Menu& menu() const { return menu_; }

    // The open sequence: resize mode, height correction, title, wf_linkdoublepic, wf_setresize,
    // ue_before_open (false closes the window), wf_menu_init, ue_showthis, title prefix, wf_lock_init.
    void open() override;
    void resize(int newWidth, int newHeight) override;

    virtual bool ue_before_open() { return true; }
    virtual void ue_showthis() {}
    virtual long ue_cus(int ai_select);
    virtual void ue_preview() {}
    // The print layout the preview shows, its heading brought up to date: the record the preview
    // opens with; a record without a view when the window has no print layout, nullopt when it could
    // not prepare it (a message said why).
    virtual std::optional<us_preview_parameter> previewRecord() { return us_preview_parameter{}; }
    virtual void ue_print() {}
    virtual void ue_query();  // filter and sort of dw_1, when the window has one
    virtual void ue_lock();   // freezes idw_lock's columns up to its current column

    // The one dispatch of a menu command (the desktop's menu and the script's menu lines): the
    // command's event, or the close box. Custom commands carry their number.
    void runCommand(MenuCommand command, int number = 0);
    // Whether the menu offers the command; a window whose menu is not built yet takes the fixed
    // commands and the numbered ones it names.
    bool offersCommand(MenuCommand command, int number = 0) const;

    void wf_linkdoublepic();
    void wf_setresize(bool enable);
    void wf_menu_init();
    void wf_lock_init();
    // Filter and sort of the grids (the query command).
    void wf_query(const std::vector<DataView*>& qs_dw, const std::vector<std::string>& qs_filter);
    void msg(const GbkText& caption, const GbkText& text);

    int lockedColumns = 0;  // columns frozen by the lock command (front ends read it)

  protected:
    DataView* mainList() const;  // the window's dw_1, nullptr when it has none

  private:
    Menu menu_;
    std::string subject_;
};

// What an export or a printout of `window` is named after (GBK): what the window shows, its subject
// for a w_large, the report's for a preview, else its title.
std::string reportTitle(const Window& window);

class w_middle : public Window {
  public:
    w_middle(Session& session, std::string className);
    Picture p_doublepic;
    void msg(const GbkText& caption, const GbkText& text);
};

class w_small : public Window {
  public:
    w_small(Session& session, std::string className);
    Picture p_doublepic;
    void msg(const GbkText& caption, const GbkText& text);
};

}  // namespace acp
