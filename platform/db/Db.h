#pragma once
// The dataset layer: BDE-style TDatabase, TQuery, TUpdateSQL, TStoredProc,
// TTable and TDataSource over libpq, and HostSession, the host's session
// object.
//
// Package naming rule
// -------------------
// The suite's Oracle packages have no PostgreSQL counterpart; a packaged
// routine lives as a plain function or procedure in the package owner's
// schema, named after the package and the routine joined by two underscores:
//
//     OWNER.PKG_NAME.ROUTINE   ->   owner.pkg_name__routine
//     KORVA.PKG_KORVA.GET_EMPRESA          -> korva.pkg_korva__get_empresa()
//     KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:t)
//                                           -> korva_fin.pkg_titulo_receber__valor_aberto($1)
//     OWNER.OBJECT@MASTER (the link MASTER) -> master_owner.object, e.g. master_korva.pkg_rpl__enable_replication_mode()
// A three-part name is taken as a packaged routine when its middle part
// begins with PKG_ (every package of the suite does); any other three-part
// name (schema.table.column) is left alone. A call written without an
// argument list, as Oracle allows for routines without arguments, gets "()".
// Server stand-ins in database/server/ are written under these names. A
// server block is written as a CALL or SELECT of the routine; where the
// block ended with COMMIT the caller then calls TDatabase::CommitServerWork.
//
// Other run-time rewrites (nothing else is translated): :NAME and :1
// parameters become $n; seq.NEXTVAL / seq.CURRVAL become nextval('seq') /
// currval('seq'); a double-quoted identifier written all in upper case
// ("NOME") is sent in lower case; CREATE TABLE of an unqualified name (a
// form's session work table) creates a TEMPORARY table.
//
// Session rules: every connection gets search_path = oracle, pg_catalog,
// "$user", public; TimeZone and orafce.timezone of the workstation (default
// America/Sao_Paulo); DateStyle 'ISO, DMY'; and korva.sessao = a random
// 128-bit key made at connect, copied to its side connection. Inside
// StartTransaction..Commit every statement runs behind an implicit savepoint,
// so a failed statement undoes only itself. Outside a transaction each
// statement commits on its own.
//
// Values: a parameter carries the type of the value last set (integer,
// float and currency as numeric, timestamp, text, blob); SetAsUntypedText
// sends text the server converts. An empty text is bound and stored as NULL.
// NUMERIC columns are float fields that keep the server's exact decimal text
// (AsCurrency is exact, AsString gives that text with "."); DisplayText uses
// the module's format settings. timestamp(0) columns (Oracle DATE) are
// TDateTimeField; varchar and computed text TStringField; unbounded text
// table columns TMemoField; bytea TBlobField.
//
// Grids and data-aware controls: attach a TDataLink to a TDataSource; read
// any row without moving with TDataSet::TRowScope; keep selections in a
// TBookmarkList. The statement log (StatementLog.h) lists what was sent.

#include "platform/db/Database.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Fields.h"
#include "platform/db/HostSession.h"
#include "platform/db/Query.h"
#include "platform/db/StatementLog.h"
