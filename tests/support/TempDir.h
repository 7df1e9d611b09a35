/*
 * Gives each test a folder of its own: the constructor makes a uniquely named directory under the
 * system temporary folder, and the destructor removes it with everything in it. Copying is
 * disabled, so only one object ever removes a given folder. EXPECT_THROW_MESSAGE checks both the
 * exception type and its exact what() text, and reports a failure when nothing is thrown.
 */
#pragma once
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace rendo::test {

//! A fresh folder under the system temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer
        // owned by this string.
        std::string pattern = (std::filesystem::temp_directory_path() / "rendo-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing; a folder that cannot be
        // removed is left behind without notice.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

//! Checks that `stmt` throws `Exc` whose what() equals `message`.
#define EXPECT_THROW_MESSAGE(stmt, Exc, message)                              \
    do {                                                                        \
        try {                                                                   \
            stmt;                                                               \
            ADD_FAILURE() << "expected " #Exc " from " #stmt;                   \
        } catch (const Exc& e_) {                                               \
            EXPECT_EQ(std::string(e_.what()), std::string(message));            \
        }                                                                       \
    } while (0)

}  // namespace rendo::test
