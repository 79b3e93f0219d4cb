/*
 * Holds the module's database object and prepares each connection it opens. The constructor fills
 * the connection parameters from the installation settings and hooks Database1AfterConnect, which
 * sets role, session formats and company in that order. DataModuleCreate is a separate step, run
 * after construction, that loads translated texts for the grid controls. SetEmpresa changes the
 * company later on the same session.
 */
#include "frame/U_Datamodule_Library.h"

#include "frame/ConfiguracaoInstalacao.h"
#include "platform/db/Query.h"
#include "platform/rtl/FormatSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The constructor does not set this; InicializaModulo does. The destructor clears it only if it
// still points at the object being destroyed.
TDataModule_Library *DataModule_Library = nullptr;

namespace {
const bool dataModuleRegistered = RegisterClassName(QStringLiteral("TDataModule"), QStringLiteral("TComponent"));
}

TDataModule_Library::TDataModule_Library(TComponent *AOwner)
    : TComponent(AOwner), m_database(std::make_unique<TDatabase>(QStringLiteral("Data_Base")))
{
    (void)dataModuleRegistered;
    SetName(QStringLiteral("DataModule_Library"));
    siLangDispatcher_Main = new TsiLangDispatcher(this);
    siLangDispatcher_Main->SetName(QStringLiteral("siLangDispatcher_Main"));
    // A plain alias: m_database owns the object, so Database1 must not be deleted by its users.
    Database1 = m_database.get();
    Database1->SetParams(ParametrosProprios());
    // Capturing this is sound because the database is owned by this object and destroyed in its
    // destructor.
    Database1->AfterConnect = [this](TDatabase *sender) { Database1AfterConnect(sender); };
    cxLocalizer = new TcxLocalizer(this);
    cxLocalizer->SetName(QStringLiteral("cxLocalizer"));
}

TDataModule_Library::~TDataModule_Library()
{
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
    // Closing lets a bound host session go without closing it.
    Database1 = nullptr;
    m_database.reset();
}

QStringList TDataModule_Library::ParametrosProprios()
{
    // The settings are read anew for each data module. These entries serve the module's own
    // connection; DBSync replaces the whole list with the host's rows. The list contains the
    // password in clear text, so it must not be logged.
    const TConfiguracaoInstalacao c = LeConfiguracaoInstalacao();
    return {
        QStringLiteral("SERVER NAME=") + c.ServerName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + c.UserName,
        QStringLiteral("PASSWORD=") + c.Password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate(TObject *)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    // The translation is optional: without the file the localizer stays inactive. When it exists,
    // it is loaded before the language is chosen and switched on.
    if (!QFileInfo::exists(path))
        return;
    cxLocalizer->LoadFromFile(path);
    cxLocalizer->SetLanguageIndex(1);
    cxLocalizer->SetActive(true);
}

void TDataModule_Library::Database1AfterConnect(TDatabase *Sender)
{
    // One query runs all three statements, so the text is cleared between them; otherwise each Add
    // would append to the previous statement. The role comes first so that the procedure calls run
    // with its rights. An exception in one step skips the rest.
    TQuery q(QStringLiteral("Q_Conexao"), QStringLiteral("Data_Base"));
    // PostgreSQL grants a role by membership: no password travels in the
    // statement.
    q.SQL().Add(QStringLiteral("SET ROLE KORVA_USER"));
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("CALL KORVA.SET_NLS_PARAMETERS()"));
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("CALL KORVA.PKG_KORVA.SET_EMPRESA(:empresa)"));
    double empresa = 1;
    // A missing or unreadable company falls back to 1, assigned again because the failed
    // conversion may have touched the variable.
    if (!TryStrToFloat(Sender->ParamValue(QStringLiteral("DEFAULT COMPANY")), empresa))
        empresa = 1;
    q.ParamByName(u"empresa").SetAsFloat(empresa);
    q.ExecSQL();
}

// Applies to the current session only: Database1AfterConnect sets the default company again on a
// new connection, so a choice made here must then be repeated.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    TQuery q(QStringLiteral("Q_Empresa"), QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("CALL KORVA.PKG_KORVA.SET_EMPRESA(:empresa)"));
    q.ParamByName(u"empresa").SetAsFloat(codigo_empresa);
    q.ExecSQL();
}
