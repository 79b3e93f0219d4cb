/*
 * Builds the path of a private folder under the user's generic cache location, creates it with its
 * missing parents, and raises EInOutError when either step fails.
 */
#include "platform/rtl/PastaUsuario.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString PastaPrivadaUsuario(const QString &subpasta)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        throw EInOutError(QStringLiteral("Não foi possível determinar a pasta %1 do usuário.").arg(subpasta));
    const QString pasta = QDir(base).filePath(QStringLiteral("korva/") + subpasta);
    if (!QDir().mkpath(pasta))
        throw EInOutError(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    // Execute permission lets the owner enter the directory; the call also runs for a folder that
    // already existed.
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return pasta;
}
