#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "PeriodRange.h"
#include "ZeroDate.h"

namespace rendo {

//! A fixed account found by its name: internal code and the code the user sees. Both empty when the
//! account does not apply to the data set or does not exist.
struct TKamokuCodePair {
    std::string KCODE;
    std::string USERCODE;
};

//! Basic information of the open company data set. Fields named after `ACCDEF1` columns hold that
//! column of its single row; the rest is derived or read from the tables next to it. Rates are the
//! stored amount as a whole number. The field order is the order in which the data module fills it.
struct TACCINF {
    using Date = std::chrono::year_month_day;

    // Identity.
    int32_t GROUPID = 0;
    std::string ENTTEXT;  // data list name
    std::string SERIAL;
    int32_t TANTOU = 0;
    int32_t GYOUSHU = 0;

    // Kind of data set: 1 corporation, 2 individual, 3 medical corporation.
    int32_t DATATYPE = 0;
    std::string DataTypeName;
    int32_t CODETYPE = 0;
    std::string CodeTypeName;

    int32_t Reserved1 = 0;
    int32_t BumonCount = 0;  // departments with a code, only when BUMON is not 0

    // Names and addresses.
    std::string SCODE1, SCODE2, SKANA;
    std::string SHOUGOU;  // company or person name
    std::string POST, ADD1, ADD2, TEL;
    std::string AO_ADD1, AO_ADD2, AO_KANA, AO_SIMEI, AO_GYOUSHU, AO_YAGO, AO_KANYU, AO_TEL;
    std::string AO_SHOKUGYO1, AO_SHOKUGYO2, MAIL;

    // Fiscal year.
    Date zzKISHU = kZeroDate;  // start of the year two years back; zero date when not recorded
    Date zKISHU = kZeroDate;   // start of the previous year; zero date when not recorded
    int32_t NENDO = 0;
    Date KISHU = kZeroDate;
    Date KIMATU = kZeroDate;
    Date KAISI = kZeroDate;  // first day on which entries are booked
    int32_t SIME = 0;        // closing day 1-28, 99 month end; anything else: calendar months
    int32_t KAISINO = 0;     // fiscal month 1-12 in which entries start

    // Derived from the fiscal year (DeriveAccInfPeriods).
    int32_t StartCell = 0;    // period-panel cell of month KAISINO
    int32_t EndCell = 0;      // cell after the cell of the year's last month; 15 for twelve months
    int32_t EntryMonths = 0;  // whole months from KISHU to KAISI
    int32_t YearMonths = 0;   // whole months from KISHU to KIMATU

    // Era and officers.
    int32_t GENGOU_FLG = 0;
    int32_t GENGOU_HOSEI = 0;
    std::string GENGOU_NAME;
    std::string YAKUMEI1, YAKUMEI2, YAKUMEI3;

    // Consumption-tax rate history.
    int64_t OLD_TAX_RATE1 = 0, OLD_TAX_RATE2 = 0, OLD_TAX_RATE3 = 0, OLD_TAX_RATE4 = 0, OLD_TAX_RATE5 = 0;
    int64_t NEW_TAX_RATE1 = 0, NEW_TAX_RATE2 = 0, NEW_TAX_RATE3 = 0, NEW_TAX_RATE4 = 0, NEW_TAX_RATE5 = 0;
    Date CHG_DAYS1 = kZeroDate, CHG_DAYS2 = kZeroDate, CHG_DAYS3 = kZeroDate, CHG_DAYS4 = kZeroDate,
         CHG_DAYS5 = kZeroDate;
    Date KANSA_FIXDATE = kZeroDate;
    Date KANSA_DATE = kZeroDate;

    // Processing switches.
    int32_t CALCU = 0;
    int32_t TAXU_HASUU = 0;
    int32_t TAXH_HASUU = 0;
    int32_t TAXDEFUH = 0;
    int32_t TAXKANNI = 0;
    int32_t TAXJIGYOU = 0;
    int32_t GENKAPRINT = 0;
    int32_t KANSA_LOCK = 0;
    int32_t TEGATADICSW = 0;
    int32_t KESSAN_KIKAN = 0;     // only when the column exists
    int32_t CASHFLOW_KIKAN1 = 0;  // only when the column exists
    int32_t CASHFLOW_KIKAN2 = 0;  // only when the column exists
    int32_t CASHFLOWSW = 0;
    int32_t SDAI_HASUU1 = 0, SDAI_HASUU2 = 0, SDAI_HASUU3 = 0;  // 0 when the column is missing
    int32_t CONVERT = 0;
    int32_t SHOUHYOU = 0;
    int32_t Reserved2 = 0;  // always 0
    int32_t SITEN = 0;
    int32_t BUMON = 0;
    int32_t DATALOCK = 0;
    int32_t GENKA_USE = 0;

    // Cost words and total captions.
    std::string GENKA_HWORD1, GENKA_HWORD2, GENKA_HWORD3, GENKA_HWORD4, GENKA_HWORD5;
    std::string TotalName5880;  // PLUSNAME of ACCTOTALNAME group "5880"
    std::string TotalName5580;
    std::string TotalName5680;
    std::string TotalName5780;
    std::string PASWORD;     // empty when the column is missing
    std::string WEB_HOLDER;  // empty when the column is missing
    // Communication settings: element 0 copies PASWORD/WEB_HOLDER, element 1 is TUSIN_ID row 1.
    std::string TusinPasword[6];
    std::string TusinHolder[6];

    // Fixed accounts, found by name.
    TKamokuCodePair GenkinKamoku;              // 現金
    TKamokuCodePair KaribaraiSyouhizeiKamoku;  // 仮払消費税
    TKamokuCodePair KariukeSyouhizeiKamoku;    // 仮受消費税
    TKamokuCodePair SyokutiKamoku;             // 諸口
    //! 繰越利益剰余金, or 前期繰越利益 under the medical chart of accounts.
    TKamokuCodePair KurikosiRiekiKamoku;
    TKamokuCodePair JigyounusiKasiKamoku;    // 事業主貸 (individuals only)
    TKamokuCodePair JigyounusiKariKamoku;    // 事業主借 (individuals only)
    TKamokuCodePair MotoirekinKamoku;        // 元入金 (individuals only)
    TKamokuCodePair KyuuryouKamoku;          // 給料 (medical chart only)
    TKamokuCodePair SyouyoKamoku;            // 賞与 (medical chart only)
    TKamokuCodePair SyouyoHikiateKamoku;     // 賞与引当金繰入額 (medical chart only)
    TKamokuCodePair TaisyokuKyuuhuKamoku;    // 退職給付費用 (medical chart only)

    std::string FUMEI_KCODE;
    std::string FUMEI_USERCODE;

    //! Medical corporation under the medical chart of accounts (DATATYPE 3, CODETYPE 1).
    bool MedicalMode = false;

    // Three fiscal years: 0 current, 1 previous, 2 two years back (DeriveAccInfPeriods).
    Date NendoKISHU[3] = {kZeroDate, kZeroDate, kZeroDate};
    Date NendoKIMATU[3] = {kZeroDate, kZeroDate, kZeroDate};

    // Company settings of the group "基本設定".
    int32_t KakoMeisaiTorikomi = 0;     // 過去明細取り込み
    int32_t GassanDataKubun = 0;        // 合算データ区分 (0 when unreadable)
    int32_t GassanDataSuu = 0;          // 合算データ数
    int32_t KamokuCodeKeta = 0;         // 科目コード桁数
    int32_t HojyoCodeKeta = 0;          // 補助コード桁数
    int32_t BumonCodeKeta = 0;          // 部門コード桁数
    int32_t InsatuKikanKubun = 0;       // 印刷用期間使用区分
    Date InsatuKISHU = kZeroDate;       // 印刷用期間（期首）
    Date InsatuKIMATU = kZeroDate;      // 印刷用期間（期末）
    int32_t KobetuGenkaKubun = 0;       // 個別原価使用区分
    std::string KobetuGenkaName;        // 個別原価別名, default "個別原価"
    int32_t KobetuGenkaCodeKeta = 0;    // 個別原価コード桁数

    // Bill accounts (corporations only): 0 受取手形, 1 割引手形, 2 裏書手形.
    std::string TegataKCODE[3];
    std::string TegataUSERCODE[3];
    //! Tax method of the current year, then KURIKOSI1 and KURIKOSI2 where those columns exist.
    int32_t KurikosiTAXDEFUH[3] = {0, 0, 0};

    std::string GENKA_HWORD6;   // when the column exists
    std::string TotalName5688;  // PLUSNAME of ACCTOTALNAME group "5688"
    // Highest version of ACCVERSION.
    int32_t DataVerMajor = 0;
    int32_t DataVerMinor1 = 0;
    int32_t DataVerMinor2 = 0;
    int32_t KobetuGenkaKubun2 = 0;  // 個別原価使用区分, read again after the version

    int32_t CloudKubun = 0;  // 通信設定 / クラウド区分
};

namespace accinf_detail {

inline std::chrono::year_month_day LastDayOf(std::chrono::year y, std::chrono::month m) {
    return std::chrono::year_month_day{std::chrono::year_month_day_last{y, std::chrono::month_day_last{m}}};
}

}  // namespace accinf_detail

//! The date as the books count months: with closing day `sime` (1-28) a date after the closing day
//! belongs to the next month's closing; 99 closes at month end; other values leave the date alone.
inline std::chrono::year_month_day ClosingDayAdjusted(const std::chrono::year_month_day& date, int sime) {
    using namespace std::chrono;
    if (sime >= 1 && sime <= 28) {
        year_month ym{date.year(), date.month()};
        if (static_cast<unsigned>(date.day()) > static_cast<unsigned>(sime)) ym += months{1};
        return year_month_day{ym.year(), ym.month(), day{static_cast<unsigned>(sime)}};
    }
    if (sime == 99) return accinf_detail::LastDayOf(date.year(), date.month());
    return date;
}

//! Whole months from `from` to `to` on closing-day-adjusted dates (year difference × 12 + month
//! difference), so an April–March year gives 11.
inline int MonthsBetween(const std::chrono::year_month_day& from, const std::chrono::year_month_day& to, int sime) {
    const auto a = ClosingDayAdjusted(from, sime);
    const auto b = ClosingDayAdjusted(to, sime);
    return (static_cast<int>(b.year()) - static_cast<int>(a.year())) * 12 +
           (static_cast<int>(static_cast<unsigned>(b.month())) - static_cast<int>(static_cast<unsigned>(a.month())));
}

//! Period-panel cell (0-15) of fiscal month 1-12; months skip the quarterly adjustment cells
//! 3, 7, 11 and 15. Months outside 1-12 give 0.
inline int StartCellOfMonth(int fiscalMonth) {
    if (fiscalMonth < 1 || fiscalMonth > 12) return 0;
    return CellOfFiscalMonth0(fiscalMonth - 1);
}

//! The cell after the cell of 0-based month `m`: 15 for a twelve-month year, -1 beyond twelve.
inline int EndCellOfMonths(int m) {
    if (m > 11) return -1;
    return CellOfFiscalMonth0(m) + 1;
}

//! Adds months as the calendar does, keeping the day unless the target month is shorter.
inline std::chrono::year_month_day AddMonths(const std::chrono::year_month_day& date, int count) {
    using namespace std::chrono;
    const year_month ym = year_month{date.year(), date.month()} + months{count};
    const auto last = accinf_detail::LastDayOf(ym.year(), ym.month());
    const day d = date.day() > last.day() ? last.day() : date.day();
    return year_month_day{ym.year(), ym.month(), d};
}

inline std::chrono::year_month_day AddDays(const std::chrono::year_month_day& date, int count) {
    using namespace std::chrono;
    return year_month_day{sys_days{date} + days{count}};
}

//! Fills the fields that follow from the stored ones: the cells and month counts, the medical
//! switch and the three fiscal years. Call after DATATYPE, CODETYPE and the fiscal-year dates are set.
inline void DeriveAccInfPeriods(TACCINF& info) {
    info.StartCell = StartCellOfMonth(info.KAISINO);
    info.YearMonths = MonthsBetween(info.KISHU, info.KIMATU, info.SIME);
    info.EndCell = EndCellOfMonths(info.YearMonths);
    info.EntryMonths = MonthsBetween(info.KISHU, info.KAISI, info.SIME);
    info.MedicalMode = info.DATATYPE == 3 && info.CODETYPE == 1;

    info.NendoKISHU[0] = info.KISHU;
    info.NendoKIMATU[0] = info.KIMATU;
    info.NendoKISHU[1] = IsZeroDate(info.zKISHU) ? AddMonths(info.KISHU, -12) : info.zKISHU;
    info.NendoKIMATU[1] = AddDays(info.KISHU, -1);
    info.NendoKISHU[2] = IsZeroDate(info.zzKISHU) ? AddMonths(info.NendoKISHU[1], -12) : info.zzKISHU;
    info.NendoKIMATU[2] = AddDays(info.NendoKISHU[1], -1);
}

}  // namespace rendo
