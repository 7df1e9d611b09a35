// UDR module "rendo_udr": what the stand-in accounting databases need beyond PSQL.
// Password hashing goes through the system's crypt (libxcrypt), and the server-side
// file operations run on the machine of the engine, as the client/server mode expects.

#define FB_UDR_STATUS_TYPE ::Firebird::ThrowStatusWrapper
#include <firebird/UdrCppEngine.h>

#include <crypt.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfinedFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetAscii = 2;

[[noreturn]] void Raise(::Firebird::ThrowStatusWrapper* status, const char* message)
{
  const ISC_STATUS vector[] = {isc_arg_gds, isc_random, isc_arg_string, reinterpret_cast<ISC_STATUS>(message),
                               isc_arg_end};
  throw ::Firebird::FbException(status, vector);
}

std::string Bytes(const char* str, unsigned length)
{
  return std::string(str, length);
}

//! crypt(3) of a password with a stored hash or a fresh setting; empty on failure.
std::string CryptText(const std::string& phrase, const std::string& setting)
{
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* hashed = crypt_r(phrase.c_str(), setting.c_str(), data.get());
  if (hashed == nullptr || hashed[0] == '*')
    return {};
  return hashed;
}

bool EqualConstantTime(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i)
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

//! Paths come from the database as CP932 bytes; the file system here speaks UTF-8.
bool Cp932ToUtf8(const std::string& in, std::string& out)
{
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1))
    return false;
  out.assign(in.size() * 3 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1))
    return false;
  out.resize(out.size() - dstLeft);
  return true;
}

//! The confinement of one call: the folder of the system database, the named data places, and the
//! data set folders that the data list holds under the paths asked about (the procedure picks them),
//! each a line of its own.
rendo::TFileConfinement Confinement(const std::string& systemFile, const std::string& roots, const std::string& dataSets)
{
  rendo::TFileConfinement where;
  const size_t slash = systemFile.rfind('/');
  if (slash != std::string::npos && slash > 0)
    where.roots.push_back(systemFile.substr(0, slash));
  auto addLines = [](const std::string& text, std::vector<std::string>& to) {
    size_t pos = 0;
    while (pos < text.size())
    {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos)
        end = text.size();
      std::string line = text.substr(pos, end - pos);
      while (!line.empty() && (line.back() == ' ' || line.back() == '/'))
        line.pop_back();
      std::string utf8;
      if (!line.empty() && Cp932ToUtf8(line, utf8))
        to.push_back(utf8);
      pos = end + 1;
    }
  };
  addLines(roots, where.roots);
  addLines(dataSets, where.dataSets);
  where.roots.insert(where.roots.end(), where.dataSets.begin(), where.dataSets.end());
  return where;
}

//! The components of an absolute path; nothing for a relative one or one with "..".
std::optional<std::vector<std::string>> Components(const std::string& path)
{
  if (path.empty() || path[0] != '/')
    return std::nullopt;
  std::vector<std::string> parts;
  size_t pos = 1;
  while (pos <= path.size())
  {
    size_t end = path.find('/', pos);
    if (end == std::string::npos)
      end = path.size();
    std::string part = path.substr(pos, end - pos);
    if (part == "..")
      return std::nullopt;
    if (!part.empty() && part != ".")
      parts.push_back(std::move(part));
    pos = end + 1;
  }
  return parts;
}

std::string JoinComponents(const std::vector<std::string>& parts)
{
  std::string path;
  for (const std::string& part : parts)
    path += "/" + part;
  return path.empty() ? "/" : path;
}

bool Holds(const std::vector<std::string>& folder, const std::vector<std::string>& path)
{
  return folder.size() <= path.size() && std::equal(folder.begin(), folder.end(), path.begin());
}

//! The installation's own word on where the server's file operations may reach: the file
//! rendo_udr.conf in the configuration folder of the engine that loaded this module (beside
//! firebird.conf), with lines "DataRoot = /folder". Whoever can call a function of this module can
//! also name its roots, so on a server only this file, which the server's administrator writes,
//! bounds them. The file counts only when it belongs to root or to the engine's own user and
//! nobody else may write it; a line the module does not understand spoils the whole file, so
//! that a file the engine was tricked into writing (a backup, a database) never widens anything.
struct TInstallationRoots {
  bool present = false; //!< a file is there (usable or not)
  bool usable = false;
  std::vector<std::vector<std::string>> dataRoots;
};

std::string Trim(const std::string& text)
{
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos)
    return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

TInstallationRoots ReadInstallationRoots(::Firebird::IMaster* master)
{
  TInstallationRoots result;
  const char* confDir = master->getConfigManager()->getDirectory(::Firebird::IConfigManager::DIR_CONF);
  if (confDir == nullptr || *confDir == '\0')
    return result;
  std::string file = confDir;
  if (file.back() != '/')
    file += '/';
  file += "rendo_udr.conf";
  // The configuration folder links its files to /etc on Debian: the link is the administrator's.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
  {
    result.present = errno != ENOENT;
    return result;
  }
  result.present = true;
  struct stat st
  {
  };
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_uid == 0 || st.st_uid == ::geteuid()) &&
      (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 && st.st_size <= 65536)
  {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= 65536)
      text.append(buffer, static_cast<size_t>(n));
    result.usable = n == 0;
  }
  ::close(fd);
  if (!result.usable)
    return result;
  size_t pos = 0;
  while (pos < text.size())
  {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
      end = text.size();
    const std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == '#')
      continue;
    const size_t eq = line.find('=');
    const std::optional<std::vector<std::string>> root =
        eq == std::string::npos ? std::nullopt : Components(Trim(line.substr(eq + 1)));
    // The root of the file system would confine nothing.
    if (eq == std::string::npos || Trim(line.substr(0, eq)) != "DataRoot" || !root || root->empty() ||
        line.find('\0') != std::string::npos)
    {
      result.usable = false;
      result.dataRoots.clear();
      return result;
    }
    result.dataRoots.push_back(*root);
  }
  return result;
}

//! The caller's folders narrowed to the installation's data roots: a folder inside a data root stays,
//! a data root inside a folder takes its place, anything else goes.
std::vector<std::string> Narrowed(const std::vector<std::string>& folders,
                                  const std::vector<std::vector<std::string>>& dataRoots)
{
  std::vector<std::string> narrowed;
  for (const std::string& folder : folders)
  {
    const std::optional<std::vector<std::string>> parts = Components(folder);
    if (!parts)
      continue;
    for (const auto& root : dataRoots)
    {
      if (Holds(root, *parts))
        narrowed.push_back(JoinComponents(*parts));
      else if (Holds(*parts, root))
        narrowed.push_back(JoinComponents(root));
    }
  }
  return narrowed;
}

bool InsideDataRoots(const std::string& path, const std::vector<std::vector<std::string>>& dataRoots)
{
  const std::optional<std::vector<std::string>> parts = Components(path);
  if (!parts)
    return false;
  for (const auto& root : dataRoots)
    if (Holds(root, *parts))
      return true;
  return false;
}

//! A database file's name with its links resolved, where that can be done.
std::string RealName(const std::string& file)
{
  char* real = ::realpath(file.c_str(), nullptr);
  if (real == nullptr)
    return file;
  std::string name = real;
  ::free(real);
  return name;
}

} // namespace

FB_UDR_BEGIN_FUNCTION(password_hash)
  FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(64, kCharsetOctets), pasword));
  FB_UDR_MESSAGE(OutMessage, (FB_INTL_VARCHAR(128, kCharsetAscii), passhash));

  FB_UDR_EXECUTE_FUNCTION
  {
    if (in->paswordNull)
    {
      out->passhashNull = FB_TRUE;
      return;
    }
    const std::string phrase = Bytes(in->pasword.str, in->pasword.length);
    if (phrase.find('\0') != std::string::npos)
      Raise(status, "rendo_udr: a password must not contain a NUL byte");

    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn(nullptr, 0, nullptr, 0, setting, sizeof setting) == nullptr)
      Raise(status, "rendo_udr: the system could not make a password salt");
    const std::string hashed = CryptText(phrase, setting);
    if (hashed.empty() || hashed.size() > sizeof out->passhash.str)
      Raise(status, "rendo_udr: the system could not hash the password");
    out->passhashNull = FB_FALSE;
    out->passhash.length = static_cast<ISC_USHORT>(hashed.size());
    std::memcpy(out->passhash.str, hashed.data(), hashed.size());
  }
FB_UDR_END_FUNCTION

FB_UDR_BEGIN_FUNCTION(password_matches)
  FB_UDR_MESSAGE(InMessage,
                 (FB_INTL_VARCHAR(64, kCharsetOctets), pasword)(FB_INTL_VARCHAR(128, kCharsetAscii), passhash));
  FB_UDR_MESSAGE(OutMessage, (FB_INTEGER, result));

  FB_UDR_EXECUTE_FUNCTION
  {
    out->resultNull = FB_FALSE;
    out->result = 0;
    if (in->paswordNull || in->passhashNull || in->passhash.length == 0)
      return;
    const std::string phrase = Bytes(in->pasword.str, in->pasword.length);
    const std::string stored = Bytes(in->passhash.str, in->passhash.length);
    if (phrase.find('\0') != std::string::npos || stored.find('\0') != std::string::npos)
      return;
    const std::string hashed = CryptText(phrase, stored);
    out->result = !hashed.empty() && EqualConstantTime(hashed, stored) ? 1 : 0;
  }
FB_UDR_END_FUNCTION

FB_UDR_BEGIN_FUNCTION(file_operation)
  FB_UDR_MESSAGE(InMessage, (FB_INTL_VARCHAR(10, kCharsetAscii), operation)(FB_INTL_VARCHAR(254, kCharsetOctets),
                                                                             pathname1)(
                                FB_INTL_VARCHAR(254, kCharsetOctets), pathname2)(FB_INTL_VARCHAR(1024, kCharsetOctets),
                                                                                 systemfile)(
                                FB_INTL_VARCHAR(16000, kCharsetOctets), roots)(FB_INTL_VARCHAR(16000, kCharsetOctets),
                                                                               datasets));
  FB_UDR_MESSAGE(OutMessage, (FB_INTEGER, result));

  FB_UDR_EXECUTE_FUNCTION
  {
    out->resultNull = FB_FALSE;
    out->result = 0;
    if (in->operationNull || in->pathname1Null)
      return;
    const std::string operation = Bytes(in->operation.str, in->operation.length);
    std::string path1;
    std::string path2;
    if (!Cp932ToUtf8(Bytes(in->pathname1.str, in->pathname1.length), path1))
      return;
    if (!in->pathname2Null && !Cp932ToUtf8(Bytes(in->pathname2.str, in->pathname2.length), path2))
      return;
    // The engine names the calling database itself (in the file system's bytes); what the caller
    // passes for it is only a fallback for an engine that does not say.
    const char* engineName = context->getDatabaseName();
    const std::string systemFile =
        engineName != nullptr && *engineName != '\0'
            ? std::string(engineName)
            : (in->systemfileNull ? std::string() : Bytes(in->systemfile.str, in->systemfile.length));
    rendo::TFileConfinement where =
        Confinement(systemFile, in->rootsNull ? std::string() : Bytes(in->roots.str, in->roots.length),
                    in->datasetsNull ? std::string() : Bytes(in->datasets.str, in->datasets.length));
    // Any database on a server can declare a function on this module and pass roots of its own:
    // there the installation's data roots bound everything, and a server without them serves no
    // file at all. An engine embedded in a program runs with that program's own rights, so the
    // caller's roots hold there unless the installation has named its data roots.
    ::Firebird::IMaster* engineMaster = context->getMaster();
    const bool server = engineMaster->serverMode(-1) >= 0;
    const TInstallationRoots installation = ReadInstallationRoots(engineMaster);
    if ((server || installation.present) && !installation.usable)
      return;
    if (installation.usable)
    {
      if ((!InsideDataRoots(systemFile, installation.dataRoots) &&
           !InsideDataRoots(RealName(systemFile), installation.dataRoots)) ||
          !InsideDataRoots(path1, installation.dataRoots) ||
          (!path2.empty() && !InsideDataRoots(path2, installation.dataRoots)))
        return;
      where.roots = Narrowed(where.roots, installation.dataRoots);
      where.dataSets = Narrowed(where.dataSets, installation.dataRoots);
    }
    const int result = rendo::ConfinedFileOperation(operation, path1, path2, where);
    if (result < 0)
      Raise(status, "rendo_udr: unknown file operation");
    out->result = result;
  }
FB_UDR_END_FUNCTION

FB_UDR_IMPLEMENT_ENTRY_POINT

namespace
{

//! The registration lists are read once, when the engine loads the module, and the framework never
//! frees their nodes: without this, every unload of the module leaves them behind (a leak that the
//! leak checker cannot even name, since the module's code is gone by the time it reports).
template <typename T> void FreeRegistrations(::Firebird::Udr::RegistrationNode<T>*& list)
{
  while (list != nullptr)
  {
    auto* next = list->next;
    delete list;
    list = next;
  }
}

struct RegistrationsFreedOnUnload
{
  ~RegistrationsFreedOnUnload()
  {
    FreeRegistrations(::Firebird::Udr::regFunctions);
    FreeRegistrations(::Firebird::Udr::regProcedures);
    FreeRegistrations(::Firebird::Udr::regTriggers);
  }
} registrationsFreedOnUnload;

} // namespace
