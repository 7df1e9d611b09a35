/*
 * Checks IniFile against files written with WriteFileAtomically and read back with ReadWholeFile.
 * Lookups ignore case and fall back to the given default, and writing back keeps unknown lines and
 * stores text as CP932 bytes. The Buffered mode touches the disk only on UpdateFile, while writes
 * through a default-mode IniFile are checked once that object has left its scope. Two AtomicFile
 * tests check that a failed or refused replacement leaves what was at the path as it was.
 */
#include "IniFile.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "TempDir.h"

using namespace rendo;

TEST(IniFile, ReadsCaseInsensitivelyWithDefaults) {
    test::TempDir dir;
    std::string path = dir.File("a.ini");
    // The spaces around "AppName = rwzaimu " are trimmed, the quotes around "q" are dropped, and
    // the comment and blank lines belong to no key.
    WriteFileAtomically(path, "; comment\r\n[Zaimu]\r\nAppName = rwzaimu \r\nCount=12\r\nFlag=1\r\n\r\n[Other]\r\nX=\"q\"\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("ZAIMU", "appname", "d"), "rwzaimu");
    EXPECT_EQ(ini.ReadString("Zaimu", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nope", "AppName", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("zaimu", "count", 0), 12);
    // "rwzaimu" is no number, so the default 7 comes back.
    EXPECT_EQ(ini.ReadInteger("zaimu", "appname", 7), 7);
    EXPECT_TRUE(ini.ReadBool("zaimu", "flag", false));
    EXPECT_EQ(ini.ReadString("other", "x", ""), "q");
    EXPECT_EQ(ini.ReadSection("Zaimu"), (std::vector<std::string>{"AppName", "Count", "Flag"}));
    EXPECT_EQ(ini.ReadSectionValues("Zaimu")[0], "AppName=rwzaimu");
    // Sections come back in file order, spelled as in the file.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Zaimu", "Other"}));
}

TEST(IniFile, WritesBackKeepingUnknownLinesInCp932) {
    test::TempDir dir;
    std::string path = dir.File("b.ini");
    WriteFileAtomically(path, "; keep me\r\n[A]\r\nOld=1\r\nUnknown=x\r\n[B]\r\nK=v\r\n");
    {
        IniFile ini(path);
        // "a" and "OLD" find section A and key Old, and the rewritten line keeps the file's own
        // spelling "Old=2".
        ini.WriteString("a", "OLD", "2");
        ini.WriteString("C", "Name", "㈱テスト");
        ini.DeleteKey("A", "unknown");
        ini.EraseSection("b");
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    // The comment line survives, Unknown and section B are gone, and the new section C goes at the
    // end with ㈱テスト as CP932 bytes and CRLF line ends.
    EXPECT_EQ(bytes, "; keep me\r\n[A]\r\nOld=2\r\n[C]\r\nName=\x87\x8A\x83\x65\x83\x58\x83\x67\r\n");
    IniFile again(path);
    EXPECT_EQ(again.ReadString("C", "Name", ""), "㈱テスト");
}

TEST(IniFile, BufferedWritesWaitForUpdateFile) {
    test::TempDir dir;
    std::string path = dir.File("c.ini");
    IniFile ini(path, IniFile::Mode::Buffered);
    ini.WriteInteger("S", "N", 5);
    std::string bytes;
    // Until UpdateFile the file does not exist at all.
    EXPECT_FALSE(ReadWholeFile(path, bytes));
    ini.UpdateFile();
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "[S]\r\nN=5\r\n");
    ini.WriteSectionValues("S", {"A=1", "B = 2"});
    ini.UpdateFile();
    // "B = 2" is read back as "B=2", with the spaces around the equals sign dropped.
    EXPECT_EQ(IniFile(path).ReadSectionValues("S"), (std::vector<std::string>{"A=1", "B=2"}));
}

TEST(AtomicFile, FailedWriteLeavesOldFile) {
    test::TempDir dir;
    std::string path = dir.File("keep.txt");
    WriteFileAtomically(path, "old");
    // The folder "missing" does not exist, so the write throws and keep.txt keeps "old".
    EXPECT_THROW(WriteFileAtomically(dir.File("missing/x.txt"), "new"), std::runtime_error);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "old");
}

// Whatever a writer is given, each name and value stays on its line: CR, LF and NUL become spaces,
// so a text from elsewhere can add no key or section of its own.
TEST(IniFile, EveryWriterKeepsEachNameAndValueOnOneLine) {
    struct Case {
        const char* what;
        void (*write)(IniFile&);
        const char* section;
        const char* key;
        std::string expected;
    };
    // Each CR and each LF becomes one space, so "\r\n" becomes two spaces, as in "ミライ
    // EXPORTFILE".
    const Case cases[] = {
        {"a value",
         [](IniFile& ini) { ini.WriteString("UTIWAKESYO", "KOMONSAKI", "ミライ\r\nEXPORTFILE=/tmp/elsewhere.xml"); },
         "UTIWAKESYO", "KOMONSAKI", "ミライ  EXPORTFILE=/tmp/elsewhere.xml"},
        {"a value with NUL", [](IniFile& ini) { ini.WriteString("UTIWAKESYO", "NOTE", std::string("a\0b", 3)); },
         "UTIWAKESYO", "NOTE", "a b"},
        {"a key", [](IniFile& ini) { ini.WriteString("S", "K\nEXPORTFILE", "v"); }, "S", "K EXPORTFILE", "v"},
        {"a section", [](IniFile& ini) { ini.WriteString("S\r\n[EVIL]", "K", "v"); }, "S  [EVIL]", "K", "v"},
        {"a value of a whole section",
         [](IniFile& ini) { ini.WriteSectionValues("DATAINFO", {"SHOUGOU=令和\r\nEXPORTFILE=/tmp/x", "CODE=A01"}); },
         "DATAINFO", "SHOUGOU", "令和  EXPORTFILE=/tmp/x"},
        {"a key of a whole section",
         [](IniFile& ini) { ini.WriteSectionValues("DATAINFO", {"CO\nEXPORTFILE=A01"}); }, "DATAINFO",
         "CO EXPORTFILE", "A01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        const std::string path = dir.File("Romeda.ini");
        {
            IniFile ini(path);
            // The write is only checked through a fresh IniFile once this one has gone out of
            // scope.
            c.write(ini);
        }
        const IniFile ini(path);
        // Exactly one section means no "[EVIL]" or other section was smuggled in.
        EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{c.section});
        EXPECT_EQ(ini.ReadString(c.section, c.key, "missing"), c.expected);
        for (const std::string& section : ini.ReadSections())
            for (const std::string& key : ini.ReadSection(section)) EXPECT_NE(key, "EXPORTFILE") << section;
    }
}

// Only a regular file is replaced; whatever else stands at the path stays as it was.
TEST(AtomicFile, RefusesToReplaceWhatIsNotARegularFile) {
    test::TempDir dir;
    WriteFileAtomically(dir.File("target.txt"), "kept");
    // The link leads to a regular file, yet the link itself must not be replaced.
    std::filesystem::create_symlink(dir.File("target.txt"), dir.File("link.xml"));
    ASSERT_EQ(mkfifo(dir.File("pipe.xml").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.File("folder.xml"));
    for (const char* name : {"link.xml", "pipe.xml", "folder.xml"}) {
        EXPECT_THROW(WriteFileAtomically(dir.File(name), "new"), std::runtime_error) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.xml")));
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("pipe.xml")));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir.File("target.txt"), bytes));
    EXPECT_EQ(bytes, "kept");
    // The four entries are target.txt, link.xml, pipe.xml and folder.xml.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 4);  // no temporary file left
}
