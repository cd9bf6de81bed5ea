#pragma once
// A chip store's location as it may be kept and shown. A server URL can carry a password
// (postgresql://USER:PASSWORD@HOST/DB, or ?password=); kept in a setup or the settings, or printed, it
// would be in the clear. libpq finds it in its own places instead: ~/.pgpass, PGPASSFILE, PGPASSWORD, or a
// service file through PGSERVICE or service=.

#include <QString>

namespace zendra::production {

// Whether the location is a server URL that holds a password.
bool HasPassword(const QString& location);
// The location with a server URL's password taken out; anything else as it is.
QString WithoutPassword(const QString& location);

}  // namespace zendra::production
