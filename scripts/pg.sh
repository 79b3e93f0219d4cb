#!/usr/bin/env bash
# The module's private PostgreSQL cluster for tests and the demo.
#   scripts/pg.sh start|stop|status|env|psql [db]|reset|demo
# Unix socket only, fsync off: it holds nothing that must survive the machine.
# A template database carries the schema and the server stand-ins of
# database/; it is rebuilt whenever a hash of that folder changes.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BIN=/usr/lib/postgresql/15/bin
PORT=5432
ADMIN=postgres
OWNER=korva_owner
APP=korva_app
# The suite's database role the module enables on a connection of its own.
USERROLE=korva_user
TEMPLATE=korva_template
DEMO=korva_demo
# The suite's master database, reached from the module's database through the
# postgres_fdw server "master" (the link MASTER): built from the same files,
# so both sides hold the same tables and routines. Every database cloned from
# the template gets a master of its own (the demo's is DEMO_MASTER), and the
# server of the clone is pointed at it.
MASTER_TEMPLATE=korva_master_template
DEMO_MASTER=korva_demo_master
# The application role's password, known to the tests, and the one database
# that demands it: the module's password check must prove itself there, since
# every other connection of this cluster is trusted.
APP_PASSWORD=${KORVA_PG_APP_PASSWORD:-Korva_App_Senha}
CHECKDB=korva_senha
TZONE=${KORVA_TIMEZONE:-America/Sao_Paulo}

hash_of() { printf '%s' "$1" | sha256sum | cut -c1-12; }

# Who runs the server: root hands it to the postgres user.
if [ "$(id -u)" -eq 0 ]; then
  RUNAS=(runuser -u postgres --)
else
  RUNAS=()
fi
as_server() { "${RUNAS[@]}" "$@"; }

can_use_dir() {
  # The server's user must reach the folder and write in it.
  local dir=$1
  mkdir -p "$dir" 2>/dev/null || return 1
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$dir"
  as_server test -w "$dir" -a -x "$dir" 2>/dev/null
}

BASE="$ROOT/var/pg"
if ! can_use_dir "$BASE"; then
  BASE="/tmp/korva-pg-$(hash_of "$ROOT")"
  mkdir -p "$BASE"
  [ "$(id -u)" -eq 0 ] && chown postgres:postgres "$BASE"
fi
DATA="$BASE/data"
SOCK="$BASE/sock"
# A unix socket path must stay short (the kernel's limit is 107 bytes).
if [ ${#SOCK} -gt 70 ]; then
  SOCK="/tmp/korva-pg-$(hash_of "$ROOT")-s"
fi
LOG="$BASE/server.log"

pg_env() {
  cat <<ENV
export PGHOST='$SOCK'
export PGPORT=$PORT
export KORVA_PG_ADMIN=$ADMIN
export KORVA_PG_OWNER=$OWNER
export KORVA_PG_APP=$APP
export KORVA_PG_TEMPLATE=$TEMPLATE
export KORVA_PG_DEMO=$DEMO
export KORVA_PG_MASTER_TEMPLATE=$MASTER_TEMPLATE
export KORVA_PG_DEMO_MASTER=$DEMO_MASTER
export KORVA_PG_APP_PASSWORD=$APP_PASSWORD
export KORVA_PG_CHECKDB=$CHECKDB
ENV
}

sql() {   # sql DB USER: runs standard input, stopping at the first error
  PGOPTIONS="-c client_min_messages=warning" "$BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$SOCK" -p $PORT -d "$1" -U "$2" >/dev/null
}
value() { # value DB SQL: one value
  "$BIN/psql" -X -At -h "$SOCK" -p $PORT -d "$1" -U $ADMIN -c "$2"
}

running() { as_server "$BIN/pg_ctl" -D "$DATA" status >/dev/null 2>&1; }

init_cluster() {
  [ -f "$DATA/PG_VERSION" ] && return 0
  mkdir -p "$SOCK" "$DATA"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$SOCK" "$DATA"; fi
  chmod 700 "$DATA"
  as_server "$BIN/initdb" -D "$DATA" -U $ADMIN --auth=trust -E UTF8 --locale=C.UTF-8 >/dev/null
  cat >>"$DATA/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$SOCK'
port = $PORT
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 300
shared_buffers = 128MB
timezone = '$TZONE'
log_timezone = '$TZONE'
datestyle = 'ISO, DMY'
CONF
}

roles() {
  sql postgres $ADMIN <<SQL
DO \$\$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$OWNER') THEN
    CREATE ROLE $OWNER LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$APP') THEN
    CREATE ROLE $APP LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$USERROLE') THEN
    CREATE ROLE $USERROLE NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
  END IF;
END
\$\$;
GRANT $USERROLE TO $APP;
ALTER ROLE $APP SET search_path = oracle, pg_catalog, "\$user", public;
ALTER ROLE $OWNER SET search_path = oracle, pg_catalog, "\$user", public;
ALTER ROLE $APP SET "TimeZone" = '$TZONE';
ALTER ROLE $APP SET orafce.timezone = '$TZONE';
ALTER ROLE $APP SET "DateStyle" = 'ISO, DMY';
ALTER ROLE $APP PASSWORD '$APP_PASSWORD';
SQL
  value postgres "SELECT 1 FROM pg_database WHERE datname = '$CHECKDB'" | grep -q 1 ||
    sql postgres $ADMIN <<<"CREATE DATABASE $CHECKDB OWNER $OWNER;"
}

# The check database asks for the password; the rest stays trusted.
password_rule() {
  local rule="local $CHECKDB all scram-sha-256"
  if ! as_server grep -qxF "$rule" "$DATA/pg_hba.conf"; then
    as_server sed -i "1i $rule" "$DATA/pg_hba.conf"
    if running; then as_server "$BIN/pg_ctl" -D "$DATA" reload >/dev/null; fi
  fi
}

database_hash() {
  (cd "$ROOT" && { cat scripts/pg.sh; find database -type f -name '*.sql' | LC_ALL=C sort | while read -r f; do echo "$f"; cat "$f"; done; }) | sha256sum | cut -c1-16
}

apply_folder() { # apply_folder DB DIR...
  local db=$1; shift
  local dir f
  for dir in "$@"; do
    [ -d "$ROOT/database/$dir" ] || continue
    for f in $(cd "$ROOT/database/$dir" && ls -1 *.sql 2>/dev/null | LC_ALL=C sort); do
      if ! sql "$db" $OWNER <"$ROOT/database/$dir/$f" 2>"$BASE/apply.err"; then
        echo "pg.sh: database/$dir/$f failed:" >&2
        cat "$BASE/apply.err" >&2
        return 1
      fi
    done
  done
}

grant_all() { # the application roles reach every schema the owner made
  local role
  for role in $APP $USERROLE; do
    sql "$1" $ADMIN <<SQL
DO \$\$
DECLARE s record;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace WHERE nspowner = '$OWNER'::regrole LOOP
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO $role', s.nspname);
    EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO $role', s.nspname);
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO $role', s.nspname);
    EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO $role', s.nspname);
    EXECUTE format('GRANT EXECUTE ON ALL PROCEDURES IN SCHEMA %I TO $role', s.nspname);
  END LOOP;
END
\$\$;
SQL
  done
}

# The link of a module's database to its master: the server "master" over the
# cluster's own socket, one user mapping for every local role, signing in on
# the master as the application role. This cluster trusts its socket, so no
# password is stored; an installation keeps the master's password in the
# user mapping instead.
master_link() { # master_link DB MASTERDB
  sql "$1" $ADMIN <<SQL
CREATE EXTENSION IF NOT EXISTS postgres_fdw;
CREATE SERVER IF NOT EXISTS master FOREIGN DATA WRAPPER postgres_fdw
  OPTIONS (host '$SOCK', port '$PORT', dbname '$2');
CREATE USER MAPPING IF NOT EXISTS FOR PUBLIC SERVER master
  OPTIONS (user '$APP', password_required 'false');
GRANT USAGE ON FOREIGN SERVER master TO $OWNER, $APP, $USERROLE;
SQL
}

point_link() { # point_link DB MASTERDB: the clone's link reaches its own master
  sql "$1" $ADMIN <<<"ALTER SERVER master OPTIONS (SET dbname '$2');"
}

drop_database() {
  value postgres "SELECT 1 FROM pg_database WHERE datname = '$1'" | grep -q 1 || return 0
  sql postgres $ADMIN <<SQL
ALTER DATABASE $1 IS_TEMPLATE false;
DROP DATABASE $1 WITH (FORCE);
SQL
}

# build_one NAME HASH [MASTERDB]: a template from schema/ and server/; with
# MASTERDB, linked to that master before the files run, so that the files
# that reach through the link find it.
build_one() {
  local name=$1 want=$2 master=${3:-}
  drop_database "$name"
  sql postgres $ADMIN <<SQL
CREATE DATABASE $name OWNER $OWNER;
SQL
  sql "$name" $ADMIN <<SQL
CREATE EXTENSION IF NOT EXISTS orafce;
GRANT CREATE ON DATABASE $name TO $OWNER;
ALTER DATABASE $name SET search_path = oracle, pg_catalog, "\$user", public;
ALTER DEFAULT PRIVILEGES FOR ROLE $OWNER GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO $APP;
ALTER DEFAULT PRIVILEGES FOR ROLE $OWNER GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO $APP;
ALTER DEFAULT PRIVILEGES FOR ROLE $OWNER GRANT EXECUTE ON FUNCTIONS TO $APP;
ALTER DEFAULT PRIVILEGES FOR ROLE $OWNER GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO $USERROLE;
ALTER DEFAULT PRIVILEGES FOR ROLE $OWNER GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO $USERROLE;
ALTER DEFAULT PRIVILEGES FOR ROLE $OWNER GRANT EXECUTE ON FUNCTIONS TO $USERROLE;
SQL
  if [ -n "$master" ]; then master_link "$name" "$master"; fi
  apply_folder "$name" schema server
  grant_all "$name"
  sql postgres $ADMIN <<SQL
ALTER DATABASE $name IS_TEMPLATE true;
REVOKE CONNECT ON DATABASE $name FROM PUBLIC;
COMMENT ON DATABASE $name IS '$want';
SQL
}

comment_of() {
  value postgres "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = '$1'" || true
}

build_template() {
  local want
  want=$(database_hash)
  [ "$(comment_of $TEMPLATE)" = "$want" ] && [ "$(comment_of $MASTER_TEMPLATE)" = "$want" ] && return 0
  echo "pg.sh: building the template databases ($want)"
  # The module's template goes first: a half-built pair is never taken as
  # current, since its hash is written last.
  drop_database $TEMPLATE
  build_one $MASTER_TEMPLATE "$want"
  build_one $TEMPLATE "$want" $MASTER_TEMPLATE
}

start() {
  init_cluster
  password_rule
  if ! running; then
    as_server "$BIN/pg_ctl" -D "$DATA" -l "$LOG" -w -t 60 start >/dev/null 9>&-
  fi
  roles
  build_template
}

# The folder the demo's paying accounts write their remittance files to:
# the user's own, so that nobody else's files or links are in the way.
DEMO_DIR=${KORVA_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/korva/remessa}

demo() {
  start
  # The demo follows the schema (rebuilt when database/ changes, else kept)
  # and the user's folder.
  local want have
  want="$(database_hash)-$(hash_of "$DEMO_DIR")"
  have=$(value postgres "SELECT shobj_description(oid, 'pg_database') FROM pg_database WHERE datname = '$DEMO'" || true)
  # Its master goes with it: a demo whose master is gone is built again.
  if [ "$have" != "$want" ] || ! value postgres "SELECT 1 FROM pg_database WHERE datname = '$DEMO_MASTER'" | grep -q 1; then
    echo "pg.sh: creating the demo database"
    sql postgres $ADMIN <<SQL
DROP DATABASE IF EXISTS $DEMO WITH (FORCE);
DROP DATABASE IF EXISTS $DEMO_MASTER WITH (FORCE);
CREATE DATABASE $DEMO_MASTER TEMPLATE $MASTER_TEMPLATE OWNER $OWNER;
CREATE DATABASE $DEMO TEMPLATE $TEMPLATE OWNER $OWNER;
SQL
    point_link $DEMO $DEMO_MASTER
    apply_folder $DEMO_MASTER demo_master
    apply_folder $DEMO demo
    grant_all $DEMO
    grant_all $DEMO_MASTER
    "$BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$SOCK" -p $PORT -d $DEMO -U $ADMIN -v "pasta=$DEMO_DIR/" >/dev/null <<'SQL'
UPDATE korva_fin.parametro_pagamento_eletronico SET diretorio_arquivo_remessa = :'pasta';
SQL
    sql postgres $ADMIN <<SQL
COMMENT ON DATABASE $DEMO IS '$want';
SQL
  fi
  # Every folder the demo's accounts name exists, so the first remittance
  # of the demo needs no other step.
  local dir
  while IFS= read -r dir; do
    [ -n "$dir" ] || continue
    mkdir -p "$dir" 2>/dev/null || echo "pg.sh: the demo's remittance folder $dir cannot be created" >&2
  done < <(value $DEMO "SELECT DISTINCT diretorio_arquivo_remessa FROM korva_fin.parametro_pagamento_eletronico")
}

# Concurrent starts (several test runs at once) take turns.
locked() {
  exec 9>"$BASE/.lock"
  flock 9
  "$@"
}

case "${1:-status}" in
  start) locked start ;;
  stop) if running; then as_server "$BIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null; fi ;;
  status) if running; then echo "running: $DATA (socket $SOCK)"; else echo "stopped: $DATA"; exit 3; fi ;;
  env) pg_env ;;
  psql) shift; exec "$BIN/psql" -h "$SOCK" -p $PORT -U $APP -d "${1:-$DEMO}" ;;
  demo) locked demo ;;
  reset)
    if running; then as_server "$BIN/pg_ctl" -D "$DATA" -m fast -w stop >/dev/null; fi
    rm -rf "$DATA"
    locked start ;;
  *) echo "usage: $0 start|stop|status|env|psql [db]|demo|reset" >&2; exit 2 ;;
esac
