#pragma once
// The query-range dialog of the payable documents inquiry: supplier code, document number, amount,
// balance and date ranges, the voucher-made option and the preparer, filled into us_acr401_01.
#include <string>

#include "module/frame/frame.h"

namespace acp {

// Open upper bounds: the highest double-byte character, repeated to the width of the range.
std::string supplierCodeOpenEnd();    // 28 bytes
std::string documentNumberOpenEnd();  // 26 bytes

class w_acp401_01 : public CriteriaDialog<w_middle, us_acr401_01> {
  public:
    explicit w_acp401_01(Session& session);

    void open() override;

    Label st_1{*this, "st_1", "供应商代码"_gbk};
    Label st_3{*this, "st_3", "单据编号"_gbk};
    Label st_4{*this, "st_4", "单据金额"_gbk};
    Label st_5{*this, "st_5", "单据余额"_gbk};
    Label st_6{*this, "st_6", "单据日期"_gbk};
    // Dashes between the two boxes of a range.
    Label st_7{*this, "st_7", ""};
    Label st_2{*this, "st_2", ""};
    Label st_8{*this, "st_8", ""};
    Label st_9{*this, "st_9", ""};
    Label st_10{*this, "st_10", ""};
    uo_singleedit djbhbegin{*this, "djbhbegin", 13};
    uo_singleedit djbhend{*this, "djbhend", 13};
    uo_editmask djjebegin;
    uo_editmask djjeend;
    uo_editmask djyebegin;
    uo_editmask djyeend;
    uo_editmask djrqbegin{*this, "djrqbegin", uo_editmask::Mask::Date};
    uo_editmask djrqend{*this, "djrqend", uo_editmask::Mask::Date};
    uo_singleedit khdm1{*this, "khdm1"};
    uo_singleedit khdm2{*this, "khdm2"};
    uo_radiobutton yfk{*this, "yfk", "已付款"_gbk, true};
    uo_radiobutton yjq{*this, "yjq", "已结清"_gbk};
    uo_checkbox yzd{*this, "yzd", "已制单"_gbk};
    Label st_11{*this, "st_11", "制单人"_gbk};
    uo_singleedit zdr{*this, "zdr"};
    uo_color_button_ok cb_1{*this, "cb_1", "确定(&O)"_gbk};
    uo_color_button_cancel cb_2{*this, "cb_2", "取消(&C)"_gbk};
    GroupBox gb_1{*this, "gb_1"};

  private:
    void layOut();
    void showReceivedCriteria();
    void confirmCriteria();
    // ue_code_name of a look-up box: the code checked by f_code_name, then the focus moved on.
    void lookUp(uo_singleedit& box, Control& next, const std::string& table, const std::string& columns,
                const std::string& headings, const std::string& keys, const GbkText& notFound,
                const std::string& where);
};

}  // namespace acp
