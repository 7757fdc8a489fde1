// Scripts through script_execute, execute_string and execute_file, and the
// date functions.
#include "Code_Test.h"

#include <cstdio>
#include <fstream>

namespace {

// execute_string compiles its text as a program, passes its extra values as argument0 onward and
// returns what the text returns. With 4 as the argument it returns 5, and argument0 of the caller
// is back to "old" afterwards.
TEST_F(CodeTest, ExecuteString) {
  Arguments[0] = RValue("old");
  EXPECT_EQ(Run("show_debug_message(execute_string('return argument0 + 1;', 4)); show_debug_message(argument0);"), "5|old");
  reports().clear();
  // A compile error in the string produces exactly one report. It begins with its own heading,
  // followed by the ordinary code error text.
  Run("execute_string('x = ;');");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].rfind("COMPILATION ERROR in string to be executed\rError in code at line 1:", 0), 0u);
  reports().clear();
  // A run-time error inside the string is reported as a game error for action number 1. The
  // calling program goes on, so "goes on" is still printed.
  EXPECT_EQ(Run("execute_string('x = nothing;'); show_debug_message('goes on');"), "goes on");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].rfind("ERROR in\r\naction number 1", 0), 0u);
  EXPECT_EQ(LastReport(), "at position 5: Unknown variable nothing");
  // With no arguments, execute_string runs nothing and prints nothing.
  EXPECT_EQ(Run("execute_string();"), "");
}

// A missing file gets its own report message instead of a compile error.
TEST_F(CodeTest, ExecuteFile) {
  Run("execute_file('/nonexistent/dir/code.txt');");
  EXPECT_EQ(LastReport(), "Trying to execute non-existing file.");
  const std::string path = ::testing::TempDir() + "ludora_exec.txt";
  {
    std::ofstream f(path, std::ios::binary);
    // The file mixes LF, CR LF and a lone CR. All three act as line breaks, so the text compiles.
    // argument0 receives 1, a + b prints 3, and 'done' becomes the result of execute_file.
    f << "a = argument0;\nb = 2;\r\nshow_debug_message(a + b);\rreturn 'done'";
  }
  EXPECT_EQ(Run("show_debug_message(execute_file('" + path + "', 1));"), "3|done");
  {
    std::ofstream f(path, std::ios::binary);
    f << "x = 1;\ny = ;\n";
  }
  reports().clear();
  Run("execute_file('" + path + "');");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].rfind("COMPILATION ERROR in file to be executed\rError in code at line 2:", 0), 0u);
  // The file is removed so later runs start without it.
  std::remove(path.c_str());
}

// The scripts get indexes 0 for twice and 1 for broken, so script_exists(2) is 0. script_name(5)
// names an index with no script and gives "<undefined>".
TEST_F(CodeTest, ScriptExecuteAndScriptFunctions) {
  ScriptAdd("twice", "return argument0 * 2;");
  ScriptAdd("broken", "return 1 + 'a';");
  EXPECT_EQ(Run("show_debug_message(script_execute(twice, 4)); show_debug_message(script_exists(1)); show_debug_message(script_exists(2));"
                "show_debug_message(script_get_name(0)); show_debug_message(script_name(5)); show_debug_message(script_get_text(0));"),
            "8|1|0|twice|<undefined>|return argument0 * 2;");
  Run("script_execute(9);");
  EXPECT_EQ(LastReport(), "Trying to execute non-existing script.");
  reports().clear();
  // broken fails at run time when script_execute calls it. The call then yields the text "ERROR",
  // and the report names the script.
  EXPECT_EQ(Run("show_debug_message(script_execute(broken));"), "ERROR");
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(reports()[0].find("In script broken:\r"), std::string::npos);
  // CompileScripts fails because broken adds a string to a number in constants. Its report names
  // the failing script.
  EXPECT_FALSE(CompileScripts());
  EXPECT_EQ(reports().back().rfind("COMPILATION ERROR in Script: broken\r", 0), 0u);
}

// Each date value is a count of days, and its fraction is the time of day. In these rows
// 1900-01-01 is 2, day 0 is weekday 7 and day 1 is weekday 1, and 12:00 is 0.50. Invalid input
// such as 2009-02-29 or 12:60 gives 0, not an error. Adding a month clamps to the last day of the
// target month, as 31 January plus one month shows. The year parts add up like this: for
// 2009-01-02 03:04:05, the hour of the year is 24 + 3 = 27, the minute is 27 * 60 + 4 = 1624 and
// the second is 1624 * 60 + 5 = 97445. Half a millisecond compares as equal, while two
// milliseconds do not.
TEST_F(CodeTest, Dates) {
  const std::pair<const char*, const char*> cases[] = {
      {"date_create_date(2009, 2, 29)", "0"}, {"date_create_date(1899, 12, 30)", "0"},
      {"date_create_date(1900, 1, 1)", "2"}, {"date_create_date(2020, 5, 17)", "43968"},
      {"date_get_weekday(0)", "7"}, {"date_get_weekday(1)", "1"},
      {"date_valid_date(2008, 2, 29)", "1"}, {"date_valid_date(1900, 2, 29)", "0"},
      {"date_valid_time(24, 0, 0)", "0"}, {"date_valid_datetime(2000, 1, 1, 23, 59, 59)", "1"},
      {"date_create_time(12, 0, 0)", "0.50"}, {"date_create_time(12, 60, 0)", "0"},
      {"date_leap_year(date_create_date(2000, 6, 1))", "1"}, {"date_leap_year(date_create_date(1900, 6, 1))", "0"},
      {"date_days_in_year(date_create_date(2001, 1, 1))", "365"},
      {"date_days_in_month(date_create_date(2008, 2, 1))", "29"},
      {"date_inc_month(date_create_date(2009, 1, 31), 1) == date_create_date(2009, 2, 28)", "1"},
      {"date_inc_month(date_create_date(2008, 1, 31), 1) == date_create_date(2008, 2, 29)", "1"},
      {"date_inc_year(date_create_date(2008, 2, 29), 1) == date_create_date(2009, 2, 28)", "1"},
      {"date_inc_month(date_create_date(2009, 3, 15), -3) == date_create_date(2008, 12, 15)", "1"},
      {"date_inc_week(0, 2)", "14"}, {"date_inc_hour(0, 36)", "1.50"},
      {"date_get_week(date_create_date(2021, 1, 1))", "53"}, {"date_get_week(date_create_date(2026, 12, 31))", "53"},
      {"date_get_week(date_create_date(2024, 12, 30))", "1"}, {"date_get_week(date_create_date(2026, 6, 15))", "25"},
      {"date_get_day_of_year(date_create_date(2008, 12, 31))", "366"},
      {"date_get_hour_of_year(date_create_datetime(2009, 1, 2, 3, 4, 5))", "27"},
      {"date_get_minute_of_year(date_create_datetime(2009, 1, 2, 3, 4, 5))", "1624"},
      {"date_get_second_of_year(date_create_datetime(2009, 1, 2, 3, 4, 5))", "97445"},
      {"date_year_span(0, 365.25)", "1"}, {"date_week_span(14, 0)", "2"}, {"date_hour_span(0, 0.5)", "12"},
      {"date_compare_datetime(1, 1 + 0.5 / 86400000)", "0"}, {"date_compare_datetime(1, 1 + 2 / 86400000)", "-1"},
      {"date_compare_date(1.9, 1.1)", "0"}, {"date_compare_time(1.25, 7.5)", "-1"},
      {"date_date_of(3.75)", "3"}, {"date_time_of(3.75)", "0.75"},
      {"date_is_today(date_current_date())", "1"}, {"date_is_today(date_current_date() - 1)", "0"},
      {"date_current_time() < 1", "1"},
  };
  for (auto& c : cases) EXPECT_EQ(Eval(c.first), c.second) << c.first;
  // The six parts of a created datetime read back exactly.
  EXPECT_EQ(Run("d = date_create_datetime(2020, 5, 17, 13, 45, 30);"
                "show_debug_message(string(date_get_year(d)) + '-' + string(date_get_month(d)) + '-' + string(date_get_day(d)) + ' ' +"
                "string(date_get_hour(d)) + ':' + string(date_get_minute(d)) + ':' + string(date_get_second(d)));"),
            "2020-5-17 13:45:30");
  // Dates far outside the calendar never misbehave.
  EXPECT_EQ(Eval("date_get_year(power(10, 300)) + date_get_year(-power(10, 300))"), "10000");
  // The strings: a time part only when the time is not midnight.
  EXPECT_EQ(Eval("date_datetime_string(43968) == date_date_string(43968)"), "1");
  EXPECT_EQ(Eval("date_datetime_string(43968.5) == date_date_string(43968.5) + ' ' + date_time_string(43968.5)"), "1");
  // None of the date calls may produce an error report.
  EXPECT_TRUE(reports().empty()) << reports()[0];
}

}  // namespace
