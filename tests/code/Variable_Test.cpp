// Variables, arrays, designators, globalvar, locals and the variable_
// functions.
#include "Code_Test.h"

namespace {

TEST_F(CodeTest, ArraysAndIndices) {
  EXPECT_EQ(Run("a[5] = 1; show_debug_message(a); show_debug_message(a[0]); show_debug_message(a[3]); show_debug_message(a[5]);"),
            "0|0|0|1");
  EXPECT_TRUE(reports().empty());
  const std::pair<const char*, const char*> errors[] = {
      {"a[5] = 1; b = a[6];", "Unknown variable a or array index out of bounds"},
      {"b = nothing;", "Unknown variable nothing"},
      {"a[-1] = 0;", "Negative array index"},
      {"a[32000] = 0;", "Array index >= 32000"},
      {"a['x'] = 0;", "Wrong type of array index"},
      {"z = 'q'; b = z.y;", "Wrong type of variable index"},
      {"noone.x = 1;", "Cannot assign to the variable"},
      {"b = (123456).x;", "Unknown variable x"},
  };
  for (auto& c : errors) {
    reports().clear();
    Run(c.first);
    ASSERT_EQ(reports().size(), 1u) << c.first;
    EXPECT_EQ(LastReport().substr(LastReport().find(": ") + 2), c.second) << c.first;
  }
  // a[0, 7] is a[7]; a[1, 0] is flat index 32000.
  EXPECT_EQ(Run("b[0, 7] = 'same'; show_debug_message(b[7]); b[1, 0] = 9; show_debug_message(variable_local_array_get('b', 0)); show_debug_message(variable_local_array2_get('b', 1, 0));"),
            "same|0|9");
}

TEST_F(CodeTest, DesignatorsOnReadAndAssign) {
  // Assigning to a missing instance does nothing and reports nothing.
  EXPECT_EQ(Run("(123456).x = 5; show_debug_message('ok');"), "ok");
  EXPECT_TRUE(reports().empty());
  // all.x += 1 gives every instance the first instance's x plus 1.
  room()[0]->variables.Set(VariableId("x"), 0, RValue(10.0));
  room()[1]->variables.Set(VariableId("x"), 0, RValue(20.0));
  room()[2]->variables.Set(VariableId("x"), 0, RValue(30.0));
  Run("all.x += 1;");
  for (auto& inst : room()) {
    RValue v;
    inst->variables.Get(VariableId("x"), 0, v);
    EXPECT_EQ(v.real, 11);
  }
  EXPECT_EQ(Run("(1).x = 3; show_debug_message(x); show_debug_message((1).x); show_debug_message((100002).x); show_debug_message(other.x);"),
            "11|3|3|11");
  EXPECT_EQ(Run("global.x = 'g'; show_debug_message(global.x); show_debug_message(x);"), "g|11");
  EXPECT_TRUE(reports().empty()) << reports()[0];
}

TEST_F(CodeTest, GlobalvarAndLocals) {
  // Before globalvar has run, the name is the instance's variable.
  EXPECT_EQ(Run("gv = 1; globalvar gv; gv = 2; show_debug_message(self.gv); show_debug_message(global.gv);"), "1|2");
  // From then on, for all code.
  EXPECT_EQ(Run("gv = 5; show_debug_message(global.gv);"), "5");
  ResetGlobals();
  EXPECT_EQ(Run("gv = 6; show_debug_message(self.gv);"), "6");
  // A use before var is the instance's variable, after it the run's local;
  // the local also wins inside with.
  EXPECT_EQ(Run("lv = 1; var lv; lv = 2; with (other) lv = 3; show_debug_message(self.lv); show_debug_message(lv);"),
            "1|3");
  EXPECT_TRUE(reports().empty());
}

TEST_F(CodeTest, ArgumentVariables) {
  // argument[i] and argumenti are the same values; out-of-range indices use element 0.
  EXPECT_EQ(Run("argument[3] = 'three'; show_debug_message(argument3); argument[20] = 5; show_debug_message(argument0);"
                "argument15 = 'last'; show_debug_message(argument[15]); show_debug_message(global.argument0 == argument0);"),
            "three|5|last");
  EXPECT_EQ(LastReport(), "at position 184: Unknown variable argument0");
}

TEST_F(CodeTest, UninitializedZero) {
  Settings.UninitializedZero = true;
  EXPECT_EQ(Run("show_debug_message(missing + 1); show_debug_message(variable_global_exists('anything')); q[3] += 2; show_debug_message(q[3]);"),
            "1|1|2");
  EXPECT_TRUE(reports().empty());
}

TEST_F(CodeTest, VariableFunctions) {
  EXPECT_EQ(Run("show_debug_message(variable_global_exists('vg'));"
                "variable_global_set('vg', 4); show_debug_message(variable_global_get('vg'));"
                "show_debug_message(variable_global_exists('vg'));"
                "variable_global_array_set('va', 3, 'x'); show_debug_message(global.va[3]);"
                "variable_global_array2_set('vb', 1, 2, 7); show_debug_message(variable_global_array2_get('vb', 1, 2));"
                "show_debug_message(variable_global_array_get('va', 9));"
                "variable_local_set('vl', 8); show_debug_message(vl); show_debug_message(variable_local_exists('vl'));"
                "variable_local_array_set('vl', 2, 1); variable_local_array2_set('vl', 1, 1, 5);"
                "show_debug_message(vl[2] + variable_local_array2_get('vl', 1, 1) + variable_local_get('vl'));"),
            "0|4|1|x|7|0|8|1|14");
  EXPECT_TRUE(reports().empty());
  // Negative indices leave the tables alone; 32000 reports an error.
  EXPECT_EQ(Run("variable_global_array_set('neg', -1, 5); show_debug_message(variable_global_exists('neg')); show_debug_message(variable_global_array_get('neg', -1));"),
            "0|0");
  Run("variable_local_array_set('big', 32000, 1);");
  EXPECT_EQ(LastReport(), "Array index >= 32000");
  EXPECT_EQ(Run("show_debug_message(variable_local_exists('big'));"), "0");
}

}  // namespace

namespace {

// A table past the length where it is searched by hash finds every
// variable it holds, the newest write of each, and nothing else; so does a
// copy, and a table that grows past that length one variable at a time.
TEST(VariableTable, LongTablesFindEveryVariable) {
  CVariableList table;
  for (int id = 0; id < 1000; ++id) table.Set(id, 0, RValue(double(id)));
  for (int id = 0; id < 1000; id += 7) table.Set(id, 0, RValue(-double(id)));
  table.Set(500, 3, RValue(9.0));  // an array element
  const CVariableList copy = table;
  for (const CVariableList* t : std::initializer_list<const CVariableList*>{&table, &copy}) {
    EXPECT_EQ(t->Count(), 1000);
    for (int id = 0; id < 1000; ++id) {
      RValue v;
      ASSERT_TRUE(t->Get(id, 0, v)) << id;
      EXPECT_EQ(v.real, id % 7 == 0 ? -double(id) : double(id)) << id;
    }
    RValue element;
    ASSERT_TRUE(t->Get(500, 3, element));
    EXPECT_EQ(element.real, 9.0);
    EXPECT_FALSE(t->Has(1000));
    EXPECT_FALSE(t->Has(-5));
  }
  table.Clear();
  EXPECT_FALSE(table.Has(10));
  table.Ensure(10);
  EXPECT_TRUE(table.Has(10));
}

}  // namespace
