/* The password database's entry of the account the tests run as, as the
 * program sees it where a test starts it without HOME: preloaded
 * (LD_PRELOAD), this answers the account's own entry with the home that
 * KW_ACCOUNT_HOME names, or with no entry where it is empty (an account the
 * database does not know). The program takes its home from the database
 * then, and the account's real home is never written. Without
 * KW_ACCOUNT_HOME, and for every other account, the real database answers. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int (*LookUp)(uid_t, struct passwd*, char*, size_t, struct passwd**);

/* The entry for the text, written into the buffer; ERANGE when it does not fit. */
static int Fill(uid_t uid, const char* home, struct passwd* entry, char* buffer, size_t size,
                struct passwd** result)
{
    static const char name[] = "player";
    static const char shell[] = "/bin/sh";
    const size_t homeLength = strlen(home) + 1;
    *result = NULL;
    if (!*home) return 0; /* no entry */
    if (sizeof name + 2 + homeLength + sizeof shell > size) return ERANGE;
    char* at = buffer;
    entry->pw_name = memcpy(at, name, sizeof name);
    at += sizeof name;
    entry->pw_passwd = at;
    *at++ = 'x';
    *at++ = '\0';
    entry->pw_gecos = entry->pw_passwd + 1;
    entry->pw_dir = memcpy(at, home, homeLength);
    at += homeLength;
    entry->pw_shell = memcpy(at, shell, sizeof shell);
    entry->pw_uid = uid;
    entry->pw_gid = getgid();
    *result = entry;
    return 0;
}

int getpwuid_r(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** result)
{
    const char* home = getenv("KW_ACCOUNT_HOME");
    if (home && uid == getuid()) return Fill(uid, home, entry, buffer, size, result);
    static LookUp real;
    if (!real) real = (LookUp)dlsym(RTLD_NEXT, "getpwuid_r");
    if (!real) {
        *result = NULL;
        return ENOSYS;
    }
    return real(uid, entry, buffer, size, result);
}

struct passwd* getpwuid(uid_t uid)
{
    static struct passwd entry;
    static char buffer[8192];
    struct passwd* result = NULL;
    const int error = getpwuid_r(uid, &entry, buffer, sizeof buffer, &result);
    if (error) errno = error;
    return result;
}
