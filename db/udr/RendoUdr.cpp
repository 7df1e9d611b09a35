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

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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

//! Only absolute paths below the root are touched: never "/" itself, never a relative path
//! that would resolve against the server's working folder.
bool UsablePath(const std::string& path)
{
  if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
    return false;
  return path.find_first_not_of('/') != std::string::npos;
}

bool IsRegularFile(const std::string& path)
{
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path)
{
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectories(const std::string& path)
{
  if (IsDirectory(path))
    return true;
  for (size_t pos = 1; pos != std::string::npos;)
  {
    pos = path.find('/', pos + 1);
    const std::string part = path.substr(0, pos);
    if (part.empty() || IsDirectory(part))
      continue;
    if (::mkdir(part.c_str(), 0775) != 0 && errno != EEXIST)
      return false;
  }
  return IsDirectory(path);
}

//! Copies through a temporary file beside the target, so the target is never left half written.
bool CopyFile(const std::string& from, const std::string& to)
{
  if (!IsRegularFile(from) || IsDirectory(to))
    return false;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  const std::string temp = to + ".rendo-copy";
  const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0660);
  if (out < 0)
  {
    ::close(in);
    return false;
  }
  bool ok = true;
  char buffer[1 << 16];
  for (;;)
  {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0)
      break;
    if (n < 0)
    {
      if (errno == EINTR)
        continue;
      ok = false;
      break;
    }
    for (ssize_t done = 0; done < n;)
    {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0)
      {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok)
      break;
  }
  ::close(in);
  if (::fsync(out) != 0)
    ok = false;
  if (::close(out) != 0)
    ok = false;
  if (ok && ::rename(temp.c_str(), to.c_str()) != 0)
    ok = false;
  if (!ok)
    ::unlink(temp.c_str());
  return ok;
}

//! 1 done or present, 0 not done or missing, -1 for an operation this module does not know.
int FileOperation(const std::string& operation, const std::string& path1, const std::string& path2)
{
  static const char* const kKnown[] = {"FEXIST", "DEXIST", "FCOPY", "FDEL", "MKDIR", "RMDIR"};
  bool known = false;
  for (const char* name : kKnown)
    known = known || operation == name;
  if (!known)
    return -1;
  if (!UsablePath(path1))
    return 0;
  if (operation == "FEXIST")
    return IsRegularFile(path1) ? 1 : 0;
  if (operation == "DEXIST")
    return IsDirectory(path1) ? 1 : 0;
  if (operation == "FCOPY")
    return UsablePath(path2) && CopyFile(path1, path2) ? 1 : 0;
  if (operation == "FDEL")
    return IsRegularFile(path1) && ::unlink(path1.c_str()) == 0 ? 1 : 0;
  if (operation == "MKDIR")
    return MakeDirectories(path1) ? 1 : 0;
  return IsDirectory(path1) && ::rmdir(path1.c_str()) == 0 ? 1 : 0; // RMDIR: empty folders only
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
                                FB_INTL_VARCHAR(254, kCharsetOctets), pathname2));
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
    const int result = FileOperation(operation, path1, path2);
    if (result < 0)
      Raise(status, "rendo_udr: unknown file operation (FEXIST, FCOPY, FDEL, DEXIST, MKDIR or RMDIR)");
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
