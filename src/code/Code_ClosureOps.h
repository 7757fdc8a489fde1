// The handlers the closure builder chooses from (code/Code_ClosureOps.cpp).
// Each mirrors one road of the tree walker: same evaluation order, same
// destinations, same errors at the same positions.
#pragma once

#include "code/Code_Closure.h"

namespace xops {

// ---- expressions ----
int Constant(const XNode& n, XRun& run, RValue& out);
const RValue* FetchConstant(const XNode& n, XRun& run, RValue& tmp);
const RValue* FetchByEval(const XNode& n, XRun& run, RValue& tmp);

int ReadLocal(const XNode& n, XRun& run, RValue& out);  // var name
const RValue* FetchLocal(const XNode& n, XRun& run, RValue& tmp);
int ReadArgument(const XNode& n, XRun& run, RValue& out);  // argumentN
const RValue* FetchArgument(const XNode& n, XRun& run, RValue& tmp);
int ReadBuiltinSelf(const XNode& n, XRun& run, RValue& out);  // x
int ReadUserSelf(const XNode& n, XRun& run, RValue& out);     // name
const RValue* FetchUserSelf(const XNode& n, XRun& run, RValue& tmp);
int ReadOn(const XNode& n, XRun& run, RValue& out);  // self.name, other.name
const RValue* FetchOn(const XNode& n, XRun& run, RValue& tmp);
int ReadGeneral(const XNode& n, XRun& run, RValue& out);  // any other variable
// inst.name: a user variable of the instance a designator expression names.
int ReadComputed(const XNode& n, XRun& run, RValue& out);
bool NumberComputed(const XNode& n, XRun& run, double& out);

int Call(const XNode& n, XRun& run, RValue& out);
int CallBuiltin(const XNode& n, XRun& run, RValue& out);
int CallScript(const XNode& n, XRun& run, RValue& out);
// FetchByEval with the handler known: one indirect call less.
const RValue* FetchCallBuiltin(const XNode& n, XRun& run, RValue& tmp);
const RValue* FetchCallScript(const XNode& n, XRun& run, RValue& tmp);
// The handlers of a built-in call with a pure form, its arguments without
// side effects (count of them, whether all are locals): the pure form when
// they are all reals, else the general call.
void CallPureShaped(int count, bool allLocals, XHandler& run, XFetch& fetch, XNumber& number);

int Unary(const XNode& n, XRun& run, RValue& out);
XHandler Binary(int op);
// Binary over operands without side effects: tried as reals first.
XHandler PureBinary(int op);

// The shapes of operands read as reals that handlers specialise for: any,
// a local's slot, a real constant, an argument.
enum XLeaf { kLeafAny, kLeafLocal, kLeafConstant, kLeafArgument };
XLeaf LeafOf(const XNode& n);
// PureBinary and NumberBinary for operands of known shapes; false (both
// left as they are) when there is no such specialisation.
bool BinaryShaped(int op, XLeaf left, XLeaf right, XHandler& pure, XNumber& number);

// array[i] of a local with one index.
int ReadLocalIndexed(const XNode& n, XRun& run, RValue& out);
bool NumberLocalIndexed(const XNode& n, XRun& run, double& out);

// ---- as reals (XNumber) ----
bool NumberConstant(const XNode& n, XRun& run, double& out);
bool NumberLocal(const XNode& n, XRun& run, double& out);
bool NumberArgument(const XNode& n, XRun& run, double& out);
bool NumberBuiltinSelf(const XNode& n, XRun& run, double& out);
bool NumberUserSelf(const XNode& n, XRun& run, double& out);
bool NumberOn(const XNode& n, XRun& run, double& out);
bool NumberUnary(const XNode& n, XRun& run, double& out);
XNumber NumberBinary(int op);

int NotAnExpression(const XNode& n, XRun& run, RValue& out);

// ---- statements ----
int Block(const XNode& n, XRun& run, RValue& result);
int AssignLocal(const XNode& n, XRun& run, RValue& result);
// AssignLocal for `=`, `+=`, `-=`, `*=` (compound: the binary operator)
// with a value of this shape; null when there is no specialisation.
XHandler AssignLocalShaped(int op, const XNode& value);
int AssignLocalIndexed(const XNode& n, XRun& run, RValue& result);  // a[i] = ...
// AssignUserSelf (on false) or AssignOn of a user variable for `=`, `+=`,
// `-=`, `*=` (compound: the binary operator) of a value read as a real.
XHandler AssignUserShaped(int op, bool on);
int AssignUserSelf(const XNode& n, XRun& run, RValue& result);
int AssignBuiltinSelf(const XNode& n, XRun& run, RValue& result);
int AssignOn(const XNode& n, XRun& run, RValue& result);
int AssignGeneral(const XNode& n, XRun& run, RValue& result);
int If(const XNode& n, XRun& run, RValue& result);
int While(const XNode& n, XRun& run, RValue& result);
int Do(const XNode& n, XRun& run, RValue& result);
int For(const XNode& n, XRun& run, RValue& result);
// For with its test and step inline when they count a local; null when
// test and step have other shapes.
// An if whose test compares two locals, arguments or constants, with the
// comparison inline; null for any other test.
XHandler ComparingIf(const XNode& test);
XHandler CountingFor(const XNode& test, const XNode& step);
int Repeat(const XNode& n, XRun& run, RValue& result);
int With(const XNode& n, XRun& run, RValue& result);
int Switch(const XNode& n, XRun& run, RValue& result);
int Return(const XNode& n, XRun& run, RValue& result);
int Exit(const XNode& n, XRun& run, RValue& result);
int Break(const XNode& n, XRun& run, RValue& result);
int Continue(const XNode& n, XRun& run, RValue& result);
int Nothing(const XNode& n, XRun& run, RValue& result);  // var
int GlobalVar(const XNode& n, XRun& run, RValue& result);
int CaseOutside(const XNode& n, XRun& run, RValue& result);
int DefaultOutside(const XNode& n, XRun& run, RValue& result);
int NotAStatement(const XNode& n, XRun& run, RValue& result);

}  // namespace xops
