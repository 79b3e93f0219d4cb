#pragma once
// The host's return form on the module's connection, as the processors'
// tests drive it: a host session named "Data_Base", the form, a folder for
// the files, and the item tables loosened so that a test's rows fill only
// what the readers read.

#include "host/forms/U_Processar_Retorno.h"
#include "platform/db/Database.h"
#include "platform/db/HostSession.h"
#include "tests/support/TestDatabase.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class FormularioRetorno : public ::testing::Test {
protected:
    // The item tables carry more than the readers need: their other
    // mandatory columns are made optional.
    static QString ItensSoComChave()
    {
        return QStringLiteral(
            "DO $$ DECLARE c record; BEGIN "
            "FOR c IN SELECT table_name, column_name FROM information_schema.columns "
            " WHERE table_schema = 'korva_fin' AND is_nullable = 'NO' "
            "   AND table_name IN ('item_pagamento_eletronico', 'item_pagamento_transferencia') "
            "   AND column_name NOT IN ('sequencial_item_pagamento', 'id_item_pagamento_transf') LOOP "
            " EXECUTE format('ALTER TABLE korva_fin.%I ALTER COLUMN %I DROP NOT NULL', c.table_name, c.column_name); "
            "END LOOP; END $$;");
    }

    void SetUp() override
    {
        m_host = std::make_unique<HostSession>(korvatest::ConnInfo());
        m_database = std::make_unique<TDatabase>(QStringLiteral("Data_Base"));
        m_database->SetHandle(m_host.get());
        m_form = std::make_unique<TF_Processar_Retorno>(nullptr);
        ASSERT_TRUE(m_dir.isValid());
    }

    void TearDown() override
    {
        m_form.reset();
        m_database.reset();
        m_host.reset();
    }

    TF_Processar_Retorno *Form() { return m_form.get(); }
    // The host's variable that holds the form, as the exports take it.
    TF_Processar_Retorno **Variavel()
    {
        m_variavel = m_form.get();
        return &m_variavel;
    }

    std::unique_ptr<HostSession> m_host;
    std::unique_ptr<TDatabase> m_database;
    std::unique_ptr<TF_Processar_Retorno> m_form;
    TF_Processar_Retorno *m_variavel = nullptr;
    QTemporaryDir m_dir;
    int m_arquivos = 0;
};
