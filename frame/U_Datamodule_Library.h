#pragma once
// Unit U_Datamodule_Library: the one data module of the library. It holds the
// connection Database1 that every dataset of every subsystem reaches by its
// database name "Data_Base", the translation dispatcher that sets the
// interface language, and the grid-text localizer. Created by the library's
// main block, bound by DBSync, freed by LibExit.

#include "frame/cxLocalizer.h"
#include "frame/placeholders/siLang.h"
#include "platform/db/Database.h"
#include "platform/ui/Classes.h"

#include <memory>

class TDataModule_Library : public TComponent {
    KORVA_CLASS(TDataModule_Library, TDataModule)
public:
    explicit TDataModule_Library(TComponent *AOwner);
    ~TDataModule_Library() override;

    TsiLangDispatcher *siLangDispatcher_Main = nullptr;
    TDatabase *Database1 = nullptr;
    TcxLocalizer *cxLocalizer = nullptr;

    // Runs only when Database1 opens a connection from its own parameters:
    // enables the suite's role, sets the national-language parameters and
    // selects the company of "DEFAULT COMPANY" (1 when missing or not a
    // number).
    void Database1AfterConnect(TDatabase *Sender);
    // Creation handler: loads "traducaodevexpress.ini" from the host
    // program's folder when it exists (raises when it cannot be read).
    void DataModuleCreate(TObject *Sender);
    // Selects the session's current company on the server.
    void SetEmpresa(double codigo_empresa);

    // The design-time parameters of Database1, with the installation's
    // server and login.
    static QStringList ParametrosProprios();

private:
    std::unique_ptr<TDatabase> m_database;
};

// Set by the main block, emptied by LibExit (and when the module is freed).
extern TDataModule_Library *DataModule_Library;
