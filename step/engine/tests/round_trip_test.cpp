// Reading, writing and reading again gives the same text.
#include "test_support.h"

namespace ifc::test {
namespace {

// Writes a parsed parameter with the value writers.
void WriteParam(const StepParam* p, IfcWriteFileBase& w) {
  // Recurses through typed parameters and lists, so nesting comes back at the same depth. The
  // value writers see to their own comma; the kinds written by hand here must call WriteSeparator
  // first, or they would run into the parameter before them.
  switch (p->Kind()) {
    case StepParamKind::Typed:
      // The keyword comes without its exclamation mark, so it is put back here; otherwise !INNER
      // would be written as a plain INNER.
      w.BeginTypedParameter(std::string(p->UserDefined() ? "!" : "") + p->Keyword());
      WriteParam(p->Inner(), w);
      w.EndTypedParameter();
      break;
    // An IfcInt built without a value is unset and writes "$".
    case StepParamKind::Unset: IfcInt().WriteStep(w); break;
    case StepParamKind::Derived:
      w.WriteSeparator();
      w.PutChar('*');
      break;
    case StepParamKind::Integer: IfcInt(p->Integer()).WriteStep(w); break;
    case StepParamKind::Real: IfcReal(p->Real()).WriteStep(w); break;
    case StepParamKind::String: IfcString(p->Text()).WriteStep(w); break;
    case StepParamKind::Reference:
      w.WriteSeparator();
      w.PutChar('#');
      w.PutString(UDecText(p->Reference()));
      break;
    case StepParamKind::Enumeration:
      w.WriteSeparator();
      w.PutString("." + std::string(p->Text()) + ".");
      break;
    case StepParamKind::Binary: IfcBinary(p->Bits()).WriteStep(w); break;
    case StepParamKind::List:
      w.WriteSeparator();
      // The flag says whether a comma is due. Cleared, it keeps one from following the opening
      // bracket; set again after the loop, it gives the next parameter its comma even when the
      // list was empty. In ((1,2),(3)) it is the flag set after (1,2) that puts the comma before
      // (3).
      w.SetSeparatorFlag(false);
      w.PutChar('(');
      for (const StepParam* e = p->First(); e; e = e->Next()) WriteParam(e, w);
      w.SetSeparatorFlag(true);
      w.PutChar(')');
      break;
  }
}

std::string ReadAndWrite(const std::string& text, bool pretty, std::vector<std::string>* records) {
  MemoryParser p(text);
  EXPECT_TRUE(p.OpenFile("t"));
  StringWriter w;
  w.SetPretty(pretty);
  // The header texts come from the parser, so the file must be open by now.
  w.SetHeaderRecords(p.FileName(), p.FileDescription(), p.FileSchema());
  w.SetImplementationLevel(kLevel21);
  w.PutString("ISO-10303-21;\n");
  w.WriteHeader("IFC2X2_FINAL", 3);
  w.PutString("DATA;\n");
  while (const StepRecord* r = p.NextRecord()) {
    // Rendered from the parsed record and not from the output, so a slip in writing shows as a
    // difference in the next pass.
    records->push_back(RenderRecord(r));
    if (r->Complex()) {
      // Parts of a complex record have no number of their own, so 0 is passed for them. In
      // #21=(IFCA(1)IFCB(...)); each part closes its own bracket and the text after the loop
      // closes the outer one.
      w.WriteComplexStart(r->Number());
      for (const StepPartial* part = r->First(); part; part = part->Next()) {
        w.WriteRecordStart(0, part->Keyword());
        for (const StepParam* q = part->First(); q; q = q->Next()) WriteParam(q, w);
        w.PutChar(')');
      }
      w.PutString(");\n");
    } else {
      w.WriteRecordStart(r->Number(), std::string(r->First()->UserDefined() ? "!" : "") + r->First()->Keyword());
      for (const StepParam* q = r->First()->First(); q; q = q->Next()) WriteParam(q, w);
      w.PutString(");\n");
    }
  }
  w.PutString("ENDSEC;\nEND-ISO-10303-21;\n");
  return w.out;
}

// The compiler takes one level of backslashes away: a\\\\b is a\\b in the file, which stands for
// the text a\b.
const char kInput[] =
    "ISO-10303-21;\n"
    "HEADER;\n"
    "FILE_DESCRIPTION(('ViewDefinition [CoordinationView]','x'),'2;1');\n"
    "FILE_NAME('0001','2011-09-07T12:28:29',(''),('it''s'),'pre','sys','');\n"
    "FILE_SCHEMA(('IFC2X2_FINAL'));\n"
    "ENDSEC;\n"
    "DATA;\n"
    "#1=IFCORGANIZATION($,'Autodesk \\X\\E4 ''q'' a\\\\b',$,$,$);\n"
    "#4=IFCCARTESIANPOINT((0.,0.,1.E-09));\n"
    "#5=IFCDIRECTION((0.30000000000000004,-1.5E+300,12.));\n"
    "#15=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
    "#20=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(0.01745329251994328),#18);\n"
    "#21=(IFCA(1)IFCB((#1,#2),\"3D\"));\n"
    "#22=!USERREC(!INNER('x'),((1,2),(3)));\n"
    "#23=IFCX(2147483646,-2147483648,'\\X2\\00E4\\X0\\');\n"
    "ENDSEC;\n"
    "END-ISO-10303-21;\n";

// The records must agree over three passes, but the texts only from the second output on, since
// the first pass may still change the spelling of the input.
TEST(RoundTrip, RecordsAndHeaderReadBackTheSame) {
  for (bool pretty : {false, true}) {
    CapturedLog log;
    std::vector<std::string> first, second, third;
    std::string once = ReadAndWrite(kInput, pretty, &first);
    std::string twice = ReadAndWrite(once, pretty, &second);
    std::string thrice = ReadAndWrite(twice, pretty, &third);
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second, third);
    EXPECT_EQ(twice, thrice);
    // The header is looked for on a single line, which is asked of the plain layout only.
    if (!pretty) {
      EXPECT_NE(once.find("FILE_NAME('0001','2011-09-07T12:28:29',(''),('it''s'),'pre','sys','');"), std::string::npos)
          << once;
    }
  }
}

TEST(RoundTrip, PlainOutputKeepsTheInputForm) {
  CapturedLog log;
  std::vector<std::string> records;
  std::string out = ReadAndWrite(kInput, false, &records);
  EXPECT_NE(out.find("#4=IFCCARTESIANPOINT((0.,0.,1.E-09));"), std::string::npos) << out;
  EXPECT_NE(out.find("#5=IFCDIRECTION((0.30000000000000004,-1.5E+300,12.));"), std::string::npos) << out;
  EXPECT_NE(out.find("#20=IFCMEASUREWITHUNIT(IFCRATIOMEASURE(0.01745329251994328),#18);"), std::string::npos) << out;
  EXPECT_NE(out.find("#1=IFCORGANIZATION($,'Autodesk \\X\\E4 ''q'' a\\\\b',$,$,$);"), std::string::npos) << out;
}

}  // namespace
}  // namespace ifc::test
