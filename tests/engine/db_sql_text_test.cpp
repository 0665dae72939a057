// Host variables into placeholders, folding of ":name || 'literal'", statement kinds.
#include <gtest/gtest.h>

#include "framework/db/backend_support.h"
#include "framework/db/connection.h"
#include "framework/db/pg_url.h"

namespace {

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ",") + x;
  return s;
}

TEST(rewrite_test, placeholders_on_both_backends) {
  struct row {
    const char* sql;
    const char* sqlite;
    const char* postgres;
    const char* names;
  } rows[] = {
      {"select a from t where id = :id", "select a from t where id = ?1",
       "select a from t where id = $1", "id"},
      // the same name binds once, whatever its case
      {"where a = :x or b = :y or c = :X", "where a = ?1 or b = ?2 or c = ?1",
       "where a = $1 or b = $2 or c = $1", "x,y"},
      // literals, quoted identifiers and comments are left alone
      {"select ':no', \"a:b\" from t -- :c\n where d = :d /* :e */",
       "select ':no', \"a:b\" from t -- :c\n where d = ?1 /* :e */",
       "select ':no', \"a:b\" from t -- :c\n where d = $1 /* :e */", "d"},
      {"select 'it''s :x' || :y", "select 'it''s :x' || ?1", "select 'it''s :x' || $1", "y"},
      // "::" is a cast
      {"select nextval(:seq::regclass), x::text", "select nextval(?1::regclass), x::text",
       "select nextval($1::regclass), x::text", "seq"},
      {"insert into t values (:a,:b)", "insert into t values (?1,?2)", "insert into t values ($1,$2)",
       "a,b"},
      {"select 1", "select 1", "select 1", ""},
      {"select '12:30', a:b", "select '12:30', a:b", "select '12:30', a:b", ""},
  };
  for (const row& r : rows) {
    std::vector<std::string> names;
    EXPECT_EQ(rewrite_placeholders(r.sql, backend::sqlite, &names), r.sqlite) << r.sql;
    EXPECT_EQ(join(names), r.names) << r.sql;
    EXPECT_EQ(rewrite_placeholders(r.sql, backend::postgres, &names), r.postgres) << r.sql;
  }
}

TEST(rewrite_test, folds_name_and_literal_into_one_parameter) {
  struct row {
    const char* sql;
    const char* text;
    const char* binds;  // per placeholder: name or name+'suffix'
  } rows[] = {
      {"memberno like :s||'%'", "memberno like ?1", "s+'%'"},
      {"memberno like :s || '%' ESCAPE '!'", "memberno like ?1 ESCAPE '!'", "s+'%'"},
      {"id = :s or no like :s||'%' or name like :s||'%'", "id = ?1 or no like ?2 or name like ?2",
       "s,s+'%'"},
      {"x like :s||'it''s'", "x like ?1", "s+'it's'"},
      {"x = :a || 'b' || :c", "x = ?1 || ?2", "a+'b',c"},
      // next to arithmetic the two dialects group || differently: left as written
      {"x = 1 + :a || 'b'", "x = 1 + ?1 || 'b'", "a"},
      {"x = :a || '1' * 2", "x = ?1 || '1' * 2", "a"},
      {"x = :a || y", "x = ?1 || y", "a"},
  };
  for (const row& r : rows) {
    rewritten_sql rw = rewrite_sql(r.sql, backend::sqlite);
    EXPECT_EQ(rw.text, r.text) << r.sql;
    std::vector<std::string> binds;
    for (const auto& p : rw.placeholders)
      binds.push_back(rw.names[size_t(p.name)] + (p.folded ? "+'" + p.suffix + "'" : ""));
    EXPECT_EQ(join(binds), r.binds) << r.sql;
  }
}

TEST(classify_test, statement_kinds) {
  struct row {
    const char* sql;
    statement_kind kind;
  } rows[] = {
      {"SELECT 1", statement_kind::read},
      {"  (select 1) union select 2", statement_kind::read},
      {"-- note\n/* x */ select 1", statement_kind::read},
      {"with a as (select 1) select * from a", statement_kind::read},
      {"WITH a AS (SELECT 1) UPDATE t SET x = 1", statement_kind::update_delete},
      {"with a as (select 'select') insert into t select * from a", statement_kind::insert},
      {"insert into t values (1)", statement_kind::insert},
      {"update t set a = 1", statement_kind::update_delete},
      {"DELETE FROM t", statement_kind::update_delete},
      {"create table t (a int)", statement_kind::other_write},
      {"savepoint s", statement_kind::control},
      {"EXPLAIN QUERY PLAN select 1", statement_kind::read},
  };
  for (const row& r : rows) EXPECT_EQ(int(classify_statement(r.sql)), int(r.kind)) << r.sql;
}

TEST(display_url_test, hides_passwords) {
  EXPECT_EQ(display_url("postgresql://shop:secret@db:5432/x"), "postgresql://shop:***@db:5432/x");
  EXPECT_EQ(display_url("postgresql://shop@db/x"), "postgresql://shop@db/x");
  EXPECT_EQ(display_url("postgresql://db/x?password=abc&sslmode=off"),
            "postgresql://db/x?password=***&sslmode=off");
  EXPECT_EQ(display_url("sqlite:/tmp/a.db"), "sqlite:/tmp/a.db");
  // A standby in the host list, a password holding '@' and '/', and the client key's password.
  EXPECT_EQ(display_url("postgresql://till:s@c/r3t@db1:5432,db2:5433/shop?target_session_attrs=read-write"),
            "postgresql://till:***@db1:5432,db2:5433/shop?target_session_attrs=read-write");
  EXPECT_EQ(display_url("postgresql://till@db/shop?sslmode=verify-full&sslpassword=k3y&password=pw"),
            "postgresql://till@db/shop?sslmode=verify-full&sslpassword=***&password=***");
  EXPECT_EQ(display_url("postgresql://till@db:5432/shop?user=x@y"), "postgresql://till@db:5432/shop?user=x@y");
  // Every spelling of the key libpq takes (percent-encoded), any case, and the key/value form.
  const std::pair<const char*, const char*> spellings[] = {
      {"postgresql://db/x?PASSWORD=abc", "postgresql://db/x?PASSWORD=***"},
      {"postgresql://db/x?pass%77ord=abc&sslmode=require", "postgresql://db/x?pass%77ord=***&sslmode=require"},
      {"postgresql://db/x?ssl%50assword=k&host=db2", "postgresql://db/x?ssl%50assword=***&host=db2"},
      {"postgresql://:abc@db/x", "postgresql://:***@db/x"},
      {"host=db password=abc dbname=x", "host=db password=*** dbname=x"},
      {"host=db Password = 'a b\\' c' dbname=x", "host=db Password = *** dbname=x"},
      {"host=db passwordx=abc", "host=db passwordx=abc"},
  };
  for (const auto& [url, shown] : spellings) EXPECT_EQ(display_url(url), shown) << url;
}

// Over TCP to another machine a connection checks the server's certificate unless the URL
// chooses a mode; on this machine libpq's own default stays.
TEST(pg_default_sslmode_test, verify_full_for_other_machines_unless_a_mode_is_named) {
  const std::pair<const char*, const char*> cases[] = {
      {"postgresql://till@db.shop:5432/x", "verify-full"},
      {"postgresql://till@localhost:5432,db2.shop:5432/x", "verify-full"},
      {"postgresql://till@db.shop/x?hostaddr=127.0.0.1", "verify-full"},
      {"postgresql://till@10.1.2.3/x", "verify-full"},
      {"host=db.shop dbname=x", "verify-full"},
      {"postgresql://till@db.shop/x?sslmode=disable", ""},
      {"postgresql://till@db.shop/x?sslmode=require", ""},
      {"postgresql://till@db.shop/x?service=shop", ""},
      {"postgresql://till@localhost:5432/x", ""},
      {"postgresql://till@127.0.0.5,[::1]/x", ""},
      {"postgresql://till@%2Fvar%2Frun%2Fpostgresql/x", ""},
      {"postgresql:///x", ""},
      {"postgresql://till@db.shop/x?nonsense=1", ""},
  };
  for (const auto& [url, mode] : cases) EXPECT_EQ(pg_default_sslmode(url), mode) << url;
}

}  // namespace
