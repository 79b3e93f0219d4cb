-- Oracle's data dictionary view of columns, for the suite's own schemas.
-- Names come in upper case, as Oracle stores unquoted names, so a field map
-- that names a column is checked with an exact comparison.
CREATE OR REPLACE VIEW public.all_tab_columns AS
SELECT upper(n.nspname)::varchar(128) AS owner,
       upper(c.relname)::varchar(128) AS table_name,
       upper(a.attname)::varchar(128) AS column_name,
       upper(format_type(a.atttypid, NULL))::varchar(128) AS data_type,
       a.attnum::integer AS column_id,
       CASE WHEN a.attnotnull THEN 'N' ELSE 'Y' END::varchar(1) AS nullable
  FROM pg_catalog.pg_attribute a
  JOIN pg_catalog.pg_class c ON c.oid = a.attrelid
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
 WHERE a.attnum > 0
   AND NOT a.attisdropped
   AND c.relkind IN ('r', 'v', 'm', 'p', 'f')
   AND n.nspname LIKE 'korva%';
