// Variant semantics without a script: what each operator gives for each pairing of the
// kinds a variant holds (value and VarType), the comparisons, and the conversions that must
// refuse.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_format.h"
#include "script/script_engine.h"
#include "script/variant.h"

namespace kelmo::script {
namespace {

// These helpers tag a plain Value with an explicit VarType, so each case states both the stored
// value and the kind the operation sees.
Value integer(std::int64_t v) { return makeVariant(varInteger, Value(v)); }
Value real(double v) { return makeVariant(varDouble, Value(v)); }
Value text(const char* v) { return makeVariant(varString, Value(v)); }
Value boolean(bool v) { return makeVariant(varBoolean, Value(v)); }
Value date(double v) { return makeVariant(varDate, Value(v)); }

// type is the VarType expected of the result; text is left unchecked when type is varDate, and
// that result is checked by number after the loop.
struct OperationCase {
  const char* name;
  VariantOp op;
  Value a, b;
  std::string text;  // VarToStr of the result
  std::int64_t type;
};

class VariantOperations : public ::testing::Test {
 protected:
  // Fixes the decimal separator so results such as 3.5 and 0.75 print with a point whatever the
  // platform setting.
  void SetUp() override { setDecimalSeparator('.'); }
};

TEST_F(VariantOperations, GiveTheValueAndTypeObjectPascalGives) {
  // INT32_MAX + 1 no longer fits an Integer, so the sum widens to Int64, while INT64_MAX * 2
  // overflows Int64 too and becomes a Double. True counts as -1, so True + 1 gives 0. div
  // truncates toward zero, so -7 div 2 is -3, and mod takes the dividend's sign, giving -1; 7.5
  // div 2 first rounds 7.5 to 8, giving 4.
  const OperationCase cases[] = {
      {"integers add", VariantOp::Add, integer(2), integer(3), "5", varInteger},
      {"past Integer goes to Int64", VariantOp::Add, integer(INT32_MAX), integer(1), "2147483648", varInt64},
      {"past Int64 goes to Double", VariantOp::Multiply, integer(INT64_MAX), integer(2), "1.84467440737096E19", varDouble},
      {"strings join", VariantOp::Add, text("ab"), text("cd"), "abcd", varString},
      {"a numeric string adds", VariantOp::Add, text("12"), integer(3), "15", varDouble},
      {"Unassigned beside a string is empty", VariantOp::Add, Value(), text("x"), "x", varString},
      {"Unassigned beside a number is 0", VariantOp::Add, Value(), integer(4), "4", varInteger},
      {"integer and float", VariantOp::Subtract, integer(1), real(0.25), "0.75", varDouble},
      {"slash is a float", VariantOp::Divide, integer(7), integer(2), "3.5", varDouble},
      {"div", VariantOp::IntDivide, integer(-7), integer(2), "-3", varInteger},
      {"mod", VariantOp::Modulus, integer(-7), integer(2), "-1", varInteger},
      {"div of a float rounds it first", VariantOp::IntDivide, real(7.5), integer(2), "4", varInteger},
      {"True is -1 in sums", VariantOp::Add, boolean(true), integer(1), "0", varInteger},
      {"Null absorbs", VariantOp::Add, nullVariant(), integer(1), "", varNull},
      {"Null absorbs from the right", VariantOp::Multiply, text("x"), nullVariant(), "", varNull},
      {"boolean and", VariantOp::And, boolean(true), boolean(false), "False", varBoolean},
      {"boolean or a boolean text", VariantOp::Or, boolean(false), text("true"), "True", varBoolean},
      {"integer and works by bits", VariantOp::And, integer(12), integer(10), "8", varInteger},
      {"integer xor", VariantOp::Xor, integer(12), integer(10), "6", varInteger},
      {"shl", VariantOp::Shl, integer(1), integer(4), "16", varInteger},
      {"a date moves by days", VariantOp::Add, date(46000), integer(1), "", varDate},
      {"days between dates", VariantOp::Subtract, date(46002.5), date(46000), "2.5", varDouble},
  };
  // All cases share one loop, so SCOPED_TRACE puts the case name into any failure message.
  for (const OperationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Value r = variantOperation(c.op, c.a, c.b);
    EXPECT_EQ(variantType(r), c.type);
    // A date's text depends on the date pattern, so date results skip the text check.
    if (c.type != varDate) {
      EXPECT_EQ(variantText(r), c.text);
    }
  }
  // Adding 1 to a date moves it one whole day: 46000 becomes 46001.
  EXPECT_DOUBLE_EQ(variantToDouble(variantOperation(VariantOp::Add, date(46000), integer(1))), 46001);
}

TEST_F(VariantOperations, ComparisonsOrderNullFirstAndEqualOnlyToNull) {
  struct Case {
    const char* name;
    Value a, b;
    bool equal, less;
  } cases[] = {
      {"integers", integer(2), integer(3), false, true},
      {"integer and numeric text", integer(5), text("5"), true, false},
      {"integer and float", integer(2), real(2.5), false, true},
      {"texts by their bytes", text("abc"), text("abd"), false, true},
      {"Unassigned as 0", Value(), integer(0), true, false},
      {"Unassigned as empty text", Value(), text(""), true, false},
      {"Null and Null", nullVariant(), nullVariant(), true, false},
      {"Null before a number", nullVariant(), integer(-1000), false, true},
      {"a number after Null", integer(0), nullVariant(), false, false},
      {"False before True", boolean(false), boolean(true), false, true},
  };
  // NotEqual and GreaterEqual must be the exact negations of Equal and Less for each pair, Null
  // included: Null equals Null and sorts before -1000, so 0 against Null is neither equal nor
  // less.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(variantComparison(VariantOp::Equal, c.a, c.b), c.equal);
    EXPECT_EQ(variantComparison(VariantOp::NotEqual, c.a, c.b), !c.equal);
    EXPECT_EQ(variantComparison(VariantOp::Less, c.a, c.b), c.less);
    EXPECT_EQ(variantComparison(VariantOp::GreaterEqual, c.a, c.b), !c.less);
  }
}

TEST_F(VariantOperations, ConversionsReadAsWindowsReadsThem) {
  EXPECT_EQ(variantToInteger(text(" 12")), 12);
  EXPECT_EQ(variantToInteger(text("2.5")), 2);  // halves to even
  // 3.5 also lies halfway and goes to 4, the even neighbour, just as 2.5 goes to 2.
  EXPECT_EQ(variantToInteger(real(3.5)), 4);
  // The text True converts as the boolean does, to -1.
  EXPECT_EQ(variantToInteger(text("True")), -1);
  EXPECT_EQ(variantToInteger(boolean(true)), -1);
  EXPECT_EQ(variantToInteger(Value()), 0);
  EXPECT_DOUBLE_EQ(variantToDouble(text("1e3")), 1000);
  EXPECT_TRUE(variantToBoolean(text("TRUE")));
  // A numeric text other than zero reads as true.
  EXPECT_TRUE(variantToBoolean(text("2")));
  EXPECT_FALSE(variantToBoolean(integer(0)));
  EXPECT_EQ(variantToString(boolean(false)), "False");
  EXPECT_EQ(variantToString(real(0.1)), "0.1");
  // variantText gives an empty text for Null, while variantToString of Null raises, as the next
  // test shows.
  EXPECT_EQ(variantText(nullVariant()), "");
  // A bare value a native hands back reads as the variant of it.
  EXPECT_EQ(variantType(Value(7)), varInteger);
  EXPECT_EQ(variantType(Value("s")), varString);
  // 1 << 40 is beyond the Integer range, so the bare value reports varInt64, while 7 fits and
  // reports varInteger.
  EXPECT_EQ(variantType(Value(std::int64_t{1} << 40)), varInt64);
}

TEST_F(VariantOperations, BadConversionsRaiseTheVariantCastError) {
  struct Case {
    const char* name;
    // convert is a plain function pointer, so each case is a lambda without captures; its text
    // result exists only to give the call something to return.
    std::string (*convert)();
    const char* message;
  } cases[] = {
      {"letters to integer", [] { return std::to_string(variantToInteger(text("abc"), varInteger)); },
       "Could not convert variant of type (String) into type (Integer)"},
      {"Null to integer", [] { return std::to_string(variantToInteger(nullVariant(), varInteger)); },
       "Could not convert variant of type (Null) into type (Integer)"},
      {"Null to string", [] { return variantToString(nullVariant()); },
       "Could not convert variant of type (Null) into type (String)"},
      {"letters to boolean", [] { return std::string(variantToBoolean(text("maybe")) ? "1" : "0"); },
       "Could not convert variant of type (String) into type (Boolean)"},
      {"letters in a product", [] { return variantText(variantOperation(VariantOp::Multiply, text("x"), integer(2))); },
       "Could not convert variant of type (String) into type (Double)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A conversion that returns normally fails the case, and only a PascalException of class
    // EVariantTypeCastError with the exact message passes; any other exception type leaves the
    // loop and fails the test.
    try {
      c.convert();
      ADD_FAILURE() << "no exception";
    } catch (const PascalException& e) {
      EXPECT_EQ(e.className(), "EVariantTypeCastError");
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // For division by zero the test checks only that a PascalException is raised, not its class or
  // message.
  EXPECT_THROW(variantOperation(VariantOp::IntDivide, integer(1), integer(0)), PascalException);
  // Unassigned beside a number reads as 0, as in the operation cases, so this slash divides by
  // zero.
  EXPECT_THROW(variantOperation(VariantOp::Divide, integer(1), Value()), PascalException);
}

}  // namespace
}  // namespace kelmo::script
