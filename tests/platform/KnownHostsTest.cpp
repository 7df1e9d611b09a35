/*
 * Checks that KnownHostNames puts this machine's own name first, then adds each name from a hosts
 * file once while skipping comments and blank lines. A missing file yields just the own name.
 */
#include "KnownHosts.h"

#include <unistd.h>

#include <climits>
#include <fstream>

#include "TempDir.h"

using namespace rendo;
using namespace rendo::test;

TEST(KnownHostsTest, OwnNameFirstThenTheHostsFileOnceEach) {
    TempDir dir;
    // The list leaves out "FileServer" and the second "localhost": a name already listed, in any
    // letter case, is not added again.
    std::ofstream(dir.File("hosts")) << "# a comment line\n"
                                        "127.0.0.1\tlocalhost\n"
                                        "\n"
                                        "192.168.1.10  fileserver fs  # the office server\n"
                                        "192.168.1.11  FileServer accounts\n"
                                        "::1 localhost ip6-localhost\n";
    char own[HOST_NAME_MAX + 1] = {};
    // Passing one byte less than the buffer keeps its last byte zero, so the name stays terminated
    // even if it is cut.
    ASSERT_EQ(gethostname(own, sizeof own - 1), 0);
    std::vector<std::string> expected{own};
    for (const char* name : {"localhost", "fileserver", "fs", "accounts", "ip6-localhost"})
        if (std::string(name) != own) expected.push_back(name);
    EXPECT_EQ(KnownHostNames(dir.File("hosts")), expected);
    // A hosts file that does not exist is not an error.
    EXPECT_EQ(KnownHostNames(dir.File("missing")), std::vector<std::string>{own});
}
