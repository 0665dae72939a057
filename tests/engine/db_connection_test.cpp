// Statements on both backends: values in and out, SQLCA codes, errors that name what failed.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include "support/test_db.h"

namespace {

class db_connection_test : public db_test {};
INSTANTIATE_BOTH_BACKENDS(db_connection_test);

// Reads typed cells through the getters the data views use.
class typed_reader : public row_sink {
 public:
  bool on_row(const db_row& r) override {
    id = r.get_long(0).value_or(-1);
    name = std::string(r.get_text(1));
    amount = r.get_decimal(2, 2);
    updated = r.get_datetime(3);
    null_amount = r.is_null(2);
    ++rows;
    return true;
  }
  int64_t id = 0;
  std::string name;
  std::optional<decimal> amount;
  std::optional<datetime> updated;
  bool null_amount = false;
  int rows = 0;
};

TEST_P(db_connection_test, every_type_round_trips) {
  struct row {
    int64_t id;
    const char* name;
    const char* amount;  // null: SQL NULL
    const char* updated;
  } rows[] = {
      {9007199254740993, "王伟 O'Brien \"x\" %_ :name", "12345678.91", "2009-07-05 13:04:59"},
      {-1, "", "0.10", "1970-01-01 00:00:00"},
      {2, "a", "-3.05", "2038-01-19 03:14:08"},
      {3, "最后", "999999999999.99", "1999-12-31 23:59:59"},
      {4, "空", nullptr, "2024-02-29 00:00:00"},
  };
  for (const row& r : rows) {
    value amount = r.amount ? value(*decimal::parse(r.amount)) : value();
    exec("INSERT INTO t_member (memberid, membername, amountconsumed, lastupdated) "
         "VALUES (:id, :name, :amount, :updated)",
         {value(r.id), value(r.name), amount, value(*datetime::parse(r.updated))});
  }
  for (const row& r : rows) {
    typed_reader reader;
    const value id[] = {value(r.id)};
    ASSERT_EQ(tr().query("SELECT memberid, membername, amountconsumed, lastupdated FROM t_member "
                         "WHERE memberid = :id",
                         id, reader),
              0)
        << tr().sqlerrtext;
    ASSERT_EQ(reader.rows, 1);
    EXPECT_EQ(tr().sqlnrows, 1);
    EXPECT_EQ(reader.id, r.id);
    EXPECT_EQ(reader.name, r.name);
    if (r.amount) {
      ASSERT_TRUE(reader.amount);
      EXPECT_EQ(reader.amount->to_string(), r.amount);
    } else {
      EXPECT_TRUE(reader.null_amount);
      EXPECT_FALSE(reader.amount);
    }
    ASSERT_TRUE(reader.updated);
    EXPECT_EQ(reader.updated->to_string(), r.updated);

    // A select into gives each cell its database type.
    std::vector<value> into;
    ASSERT_EQ(tr().select_into("SELECT memberid, membername, amountconsumed, lastupdated "
                               "FROM t_member WHERE memberid = :id",
                               id, into),
              0);
    ASSERT_EQ(into.size(), 4u);
    EXPECT_TRUE(into[0].is_long());
    EXPECT_EQ(into[0].as_long(), r.id);
    EXPECT_EQ(into[1], value(r.name));
    if (r.amount) {
      ASSERT_TRUE(into[2].is_decimal());
      EXPECT_EQ(into[2].as_decimal().to_string(), r.amount);  // at the column's two places
    } else {
      EXPECT_TRUE(into[2].is_null());
    }
    ASSERT_TRUE(into[3].is_datetime());
    EXPECT_EQ(into[3].as_datetime().to_string(), r.updated);
  }
}

TEST_P(db_connection_test, prices_keep_four_places_and_arithmetic_is_numeric) {
  exec("INSERT INTO t_article (articleid, price) VALUES (1, :p), (2, :q)",
       {value(*decimal::parse("12.3456")), value(*decimal::parse("0.0001"))});
  EXPECT_EQ(scalar_text("SELECT price FROM t_article WHERE articleid = 1"), "12.3456");
  EXPECT_EQ(scalar_text("SELECT price FROM t_article WHERE articleid = 2"), "0.0001");
  // Decimal columns divide as numbers on both backends (not integer division).
  exec("INSERT INTO t_member (memberid, amountconsumed) VALUES (1, 155.00)");
  exec("INSERT INTO t_sys_param (paramname, currentvalue) VALUES ('MEMBER_RATE', 10)");
  value rate = scalar("SELECT amountconsumed / (SELECT currentvalue FROM t_sys_param "
                      "WHERE paramname = 'MEMBER_RATE') FROM t_member");
  ASSERT_TRUE(rate.number());
  EXPECT_EQ(rate.number()->rescale(14)->to_general(), "15.5");
  value as_int = scalar("select cast ( currentvalue as int ) from t_sys_param where PARAMNAME ='MEMBER_RATE' ");
  EXPECT_TRUE(as_int.is_long());
  EXPECT_EQ(as_int.to_text(), "10");
}

TEST_P(db_connection_test, server_times_read_as_datetimes) {
  const char* sql = kind() == backend::postgres
                        ? "SELECT LOCALTIMESTAMP(0), CURRENT_TIMESTAMP(0), CURRENT_DATE"
                        : "SELECT datetime('now', 'localtime'), datetime('now'), date('now')";
  struct as_datetimes : row_sink {
    bool on_row(const db_row& r) override {
      for (int c = 0; c < r.column_count(); ++c) ok = ok && r.get_datetime(c).has_value();
      return true;
    }
    bool ok = true;
  } reader;
  ASSERT_EQ(tr().query(sql, {}, reader), 0) << tr().sqlerrtext;
  EXPECT_TRUE(reader.ok);
}

TEST_P(db_connection_test, sqlca_codes) {
  exec("INSERT INTO t_member (memberid, integral) VALUES (1, 10), (2, 20)");
  struct row {
    const char* sql;
    long code, rows;
  } rows[] = {
      {"UPDATE t_member SET integral = integral + 1", 0, 2},
      {"UPDATE t_member SET integral = 0 WHERE memberid = 99", 100, 0},
      {"DELETE FROM t_member WHERE memberid = 99", 100, 0},
      {"INSERT INTO t_member (memberid) VALUES (3)", 0, 1},
      {"DELETE FROM t_member WHERE memberid = 3", 0, 1},
      {"SELECT memberid FROM t_member", 0, 2},
      {"INSERT INTO t_member (memberid) VALUES (1)", -1, 0},  // duplicate key
      {"SELEKT 1", -1, 0},
  };
  for (const row& r : rows) {
    EXPECT_EQ(tr().execute(r.sql), r.code) << r.sql << ": " << tr().sqlerrtext;
    EXPECT_EQ(tr().sqlcode, r.code) << r.sql;
    if (r.code >= 0) {
      EXPECT_EQ(tr().sqlnrows, r.rows) << r.sql;
      EXPECT_TRUE(tr().sqlerrtext.empty()) << r.sql;
    } else {
      EXPECT_FALSE(tr().sqlerrtext.empty()) << r.sql;
    }
    if (r.code >= 0)
      tr().commit();
    else
      tr().rollback();
  }
  EXPECT_EQ(tr().execute("INSERT INTO t_member (memberid) VALUES (1)"), -1);
  EXPECT_NE(tr().sqldbcode, 0) << "the database's own error number for a duplicate key";
  tr().rollback();
}

TEST_P(db_connection_test, select_into_wants_exactly_one_row) {
  exec("INSERT INTO t_member (memberid, memberno, integral) VALUES (1, '001', 5), (2, '002', 5)");
  std::vector<value> into = {value(42)};
  EXPECT_EQ(tr().select_into("SELECT integral FROM t_member WHERE memberid = 9", {}, into), 100);
  EXPECT_TRUE(into.empty());
  EXPECT_EQ(tr().select_into("SELECT memberno, integral FROM t_member WHERE memberid = 2", {}, into), 0);
  ASSERT_EQ(into.size(), 2u);
  EXPECT_EQ(into[0], value("002"));
  EXPECT_EQ(into[1], value(5));
  EXPECT_EQ(tr().select_into("SELECT memberno FROM t_member WHERE integral = 5", {}, into), -1);
  EXPECT_NE(tr().sqlerrtext.find("more than one row"), std::string::npos) << tr().sqlerrtext;
  EXPECT_TRUE(into.empty());
  // A null cell is a null value, not a missing row.
  EXPECT_EQ(tr().select_into("SELECT code FROM t_member WHERE memberid = 1", {}, into), 0);
  ASSERT_EQ(into.size(), 1u);
  EXPECT_TRUE(into[0].is_null());
}

TEST_P(db_connection_test, like_with_folded_pattern_is_case_sensitive_prefix) {
  exec("INSERT INTO t_member (memberid, memberno, membername) VALUES "
       "(1, '000123', 'Abc'), (2, '001230', 'abc'), (3, '123000', '王伟'), (4, '12', NULL)");
  const char* sql =
      "SELECT COUNT(*) FROM t_member WHERE CAST(memberid AS VARCHAR(20)) = :s OR "
      "memberno LIKE :s||'%' OR membername LIKE :s || '%'";
  struct row {
    value search;
    int64_t count;
  } rows[] = {
      {value("12"), 2},     // memberno 123000 and 12
      {value("0012"), 1},   // 001230
      {value("a"), 1},      // 'abc' only: LIKE is case-sensitive
      {value("王"), 1},
      {value("3"), 1},      // memberid 3 as text
      {value(""), 4},       // every member with a number
      {value("1_3"), 1},    // "_" is a wildcard: 123000
      {value(), 0},         // a null search stays null: nothing matches
  };
  for (const row& r : rows) {
    const value p[] = {r.search};
    std::vector<value> into;
    ASSERT_EQ(tr().select_into(sql, p, into), 0) << tr().sqlerrtext;
    EXPECT_EQ(into[0].number()->to_long(), r.count) << "search '" << r.search.to_text() << "'";
  }
}

TEST_P(db_connection_test, errors_name_what_failed) {
  EXPECT_EQ(tr().execute("SELECT * FROM t_nope"), -1);
  EXPECT_NE(tr().sqlerrtext.find("t_nope"), std::string::npos) << tr().sqlerrtext;

  const value one[] = {value(1)};
  EXPECT_EQ(tr().execute("UPDATE t_member SET integral = :a WHERE memberid = :b", one), -1);
  EXPECT_NE(tr().sqlerrtext.find(":b"), std::string::npos) << tr().sqlerrtext;
  tr().rollback();

  EXPECT_EQ(tr().execute("SELECT 1; SELECT 2"), -1);
  EXPECT_FALSE(tr().sqlerrtext.empty());
}

// Below the entry checks, a text that would not reach the database whole is not bound at all
// (PostgreSQL's C strings end at a NUL: "王五\0（停用）" was stored as "王五").
TEST_P(db_connection_test, a_text_that_would_not_arrive_whole_is_refused_not_cut) {
  for (const std::string& t : {std::string("王五\0（停用）", 19), std::string(200, '\x80')}) {
    const value row[] = {value(1), value(t)};
    EXPECT_EQ(tr().execute("INSERT INTO t_member (memberid, membername) VALUES (:id, :name)", row), -1);
    EXPECT_NE(tr().sqlerrtext.find(":name"), std::string::npos) << tr().sqlerrtext;
    tr().rollback();
  }
  EXPECT_EQ(row_count("t_member"), 0);
}

TEST(db_open_test, bad_urls_are_named_in_the_error) {
  struct row {
    const char* url;
    const char* starts;
  } rows[] = {
      {"sqlite:/no/such/dir/x.db", "cannot open database 'sqlite:/no/such/dir/x.db': "},
      {"sqlite:", "cannot open database 'sqlite:': "},
      {"mysql://shop/x", "cannot open database 'mysql://shop/x': unknown kind of URL"},
      {"postgresql://postgres:pw@127.0.0.1:1/postgres?connect_timeout=2",
       "cannot open database 'postgresql://postgres:***@127.0.0.1:1/postgres?connect_timeout=2': "},
  };
  for (const row& r : rows) {
    uo_transaction t;
    EXPECT_EQ(t.connect(r.url), -1) << r.url;
    EXPECT_FALSE(t.connected());
    EXPECT_EQ(t.sqlerrtext.rfind(r.starts, 0), 0u) << t.sqlerrtext;
    EXPECT_GT(t.sqlerrtext.size(), std::string(r.starts).size()) << "and the reason: " << t.sqlerrtext;
  }
  // The PostgreSQL URL above held a password: from then on the process writes no core dump.
  rlimit core{};
  ASSERT_EQ(getrlimit(RLIMIT_CORE, &core), 0);
  EXPECT_EQ(core.rlim_cur, 0u);
  EXPECT_EQ(core.rlim_max, 0u);
  EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);

  uo_transaction idle;
  EXPECT_EQ(idle.execute("SELECT 1"), -1);
  EXPECT_EQ(idle.sqlerrtext, "not connected to a database");
  EXPECT_FALSE(idle.in_transaction());
}

}  // namespace
