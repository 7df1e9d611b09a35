#include "CommandLineHints.h"

#include <gtest/gtest.h>

namespace rendo {
namespace {

// Each message of the wizard that asks for a button or for the Windows firewall gets one hint of
// what to do on the command line, in the order the message asks; other messages get none.
TEST(CommandLineHints, EachButtonOrFirewallOfTheWizardGetsItsHint) {
    const struct {
        const char* what;
        const char* text;
        std::vector<const char*> hints;  // a word of each hint, in order
    } cases[] = {
        {"the end after a lost connection",
         "何らかの原因でネットワークが物理的に切断されている か Firebirdサービス(RDBMS)との通信が切断されました。\r\r"
         "[OK]ボタンを押すとアプリケーションの終了処理に入ります。",
         {"nothing to press"}},
        {"the reasons of a failed logon on a server",
         "ログイン処理に失敗しました。以下の理由が考えられます。\r１）サーバー上でFireBirdサービスが起動しているか確認して下さい。\r"
         "２）ログイン画面の[サーバー設定]ボタンを押して正しい情報が設定されているか確認して下さい。\r"
         "３）Windowsファイヤーウォール(市販のセキュリティソフト含む)が有効の場合は、このアプリケーションがサーバーと通信できる状態か確認して下さい。",
         {"--server HOST", "firewall"}},
        {"missing server settings", "データサーバーのコンピュータ名が設定されていません。\r[サーバー設定]ボタンを押して正しい情報を入力して下さい。",
         {"--server HOST"}},
        {"a state left by a program that ended abnormally",
         "このデータは、使用中のため処理が行えません。\r前回、異常終了した場合は情報ボタンを押してデータの状態をクリアして下さい。",
         {"--clear-state"}},
        {"a message without buttons", "中間ファイルが作成されました。", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string hints = CommandLineHints(c.text);
        size_t at = 0, lines = 0;
        for (const char* word : c.hints) {
            at = hints.find(word, at);
            ASSERT_NE(at, std::string::npos) << word << " in\n" << hints;
        }
        for (char ch : hints) lines += ch == '\n';
        EXPECT_EQ(lines, c.hints.size()) << hints;
        if (!hints.empty()) {
            EXPECT_EQ(hints.rfind("rendo-export: hint: ", 0), 0u) << hints;
        }
    }
}

}  // namespace
}  // namespace rendo
