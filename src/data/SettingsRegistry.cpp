/*
 * Reads, writes and deletes (group, code) rows of ACCREG and reads MSD_HOUKOKU texts. Each call
 * runs inside a TTransactionScope on the data module's company transaction and commits at its end.
 * A read of a missing row also inserts the default, so a read can write. An exception leaves
 * before Commit is reached.
 */
#include "SettingsRegistry.h"

#include "DataModule.h"

namespace rendo {

// The stored ATEXT is used as found, even when empty; only a missing row falls back to def.
// Example: with no row for ("A","B") and def "0", a row with ATEXT "0" is inserted and "0" is read
// with typeWord.
TRegValue GetAccReg(TDM& dm, const std::string& group, const std::string& code, const std::string& typeWord, const std::string& def) {
    TTransactionScope scope(dm.IBTransactionDAT);
    std::unique_ptr<TFbQuery> q = dm.CreateAccQuery("ACCDAT");
    if (!q) throw std::runtime_error("no statement for the company database");
    q->SetSQL("SELECT ATYPE,ATEXT FROM ACCREG WHERE AGROUP=:AGROUP AND ACODE=:ACODE ");
    q->ParamByName("AGROUP").SetString(group);
    q->ParamByName("ACODE").SetString(code);
    q->Open();
    std::string text;
    if (!q->Eof()) {
        text = q->FieldByName("ATEXT").AsString();
        q->Close();
    } else {
        q->Close();
        text = def;
        q->SetSQL("INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT) VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
        q->ParamByName("AGROUP").SetString(group);
        q->ParamByName("ACODE").SetString(code);
        q->ParamByName("ATYPE").SetString(typeWord);
        q->ParamByName("ATEXT").SetString(def);
        q->ExecSQL();
    }
    q.reset();
    scope.Commit();
    return ReadRegText(typeWord, text);
}

void PutAccReg(TDM& dm, const std::string& group, const std::string& code, const std::string& typeWord, const TRegValue& value) {
    const std::string text = FormatRegText(typeWord, value);
    TTransactionScope scope(dm.IBTransactionDAT);
    TFbQuery q(dm.IBTransactionDAT, "IBQACC1");
    q.AddSQL("SELECT COUNT(AGROUP) AS RECCNT FROM ACCREG");
    q.AddSQL("WHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)");
    q.ParamByName("AGROUP").SetString(group);
    q.ParamByName("ACODE").SetString(code);
    q.Open();
    // The count of matching rows chooses between UPDATE and INSERT, so if (group, code) occurs
    // more than once, every matching row is updated together.
    const bool exists = q.FieldByName("RECCNT").AsInteger() > 0;
    q.Close();
    if (exists) {
        // An update keeps the row's stored ATYPE; typeWord is written only when the row is
        // inserted.
        q.SetSQL("UPDATE ACCREG SET ATEXT=:ATEXT");
        q.AddSQL("WHERE AGROUP=:AGROUP AND ACODE=:ACODE");
    } else {
        q.SetSQL("INSERT INTO ACCREG(AGROUP,ACODE,ATYPE,ATEXT)");
        q.AddSQL("VALUES(:AGROUP,:ACODE,:ATYPE,:ATEXT)");
        q.ParamByName("ATYPE").SetString(typeWord);
    }
    // These are bound after the statement text is chosen, so both branches share the same
    // parameters.
    q.ParamByName("AGROUP").SetString(group);
    q.ParamByName("ACODE").SetString(code);
    q.ParamByName("ATEXT").SetString(text);
    q.ExecSQL();
    scope.Commit();
}

// A missing row deletes nothing and raises no error of its own.
void DeleteAccReg(TDM& dm, const std::string& group, const std::string& code) {
    TTransactionScope scope(dm.IBTransactionDAT);
    TFbQuery q(dm.IBTransactionDAT, "IBQACC1");
    q.AddSQL("DELETE FROM ACCREG");
    q.AddSQL("WHERE (AGROUP=:AGROUP) AND (ACODE=:ACODE)");
    q.ParamByName("AGROUP").SetString(group);
    q.ParamByName("ACODE").SetString(code);
    q.ExecSQL();
    scope.Commit();
}

std::string GetHoukokuText(TDM& dm, const std::string& group, const std::string& code, const std::string& typeWord, const std::string& def) {
    // An empty default becomes one space, so an inserted row never gets an empty text.
    std::string result = def.empty() ? " " : def;
    TTransactionScope scope(dm.IBTransactionDAT);
    TFbQuery q(dm.IBTransactionDAT, "IBQACC1");
    q.SetSQL("SELECT MDTEXT1 FROM MSD_HOUKOKU WHERE MDGROUP=:MDGROUP AND MDCODE=:MDCODE ");
    q.ParamByName("MDGROUP").SetString(group);
    q.ParamByName("MDCODE").SetString(code);
    q.Open();
    if (!q.Eof()) {
        std::string stored = q.FieldByName("MDTEXT1").AsString();
        // Unlike GetAccReg, an empty stored text is ignored and the default is returned instead.
        if (!stored.empty()) result = stored;
        q.Close();
    } else {
        q.Close();
        q.SetSQL("INSERT INTO MSD_HOUKOKU(MDGROUP,MDCODE,MDTYPE,MDTEXT1) VALUES(:MDGROUP,:MDCODE,:MDTYPE,:MDTEXT1)");
        q.ParamByName("MDGROUP").SetString(group);
        q.ParamByName("MDCODE").SetString(code);
        q.ParamByName("MDTYPE").SetString(typeWord);
        q.ParamByName("MDTEXT1").SetString(result);
        q.ExecSQL();
    }
    scope.Commit();
    return result;
}

}  // namespace rendo
