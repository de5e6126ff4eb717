/*
 * Streams random but repeatable records to an open file. Generate makes a Writer, whose Run writes
 * the header, then the few records that later ones point back to, and then whole groups until the
 * size is reached. A group builds its records bottom up, keeping the number that Begin returns for
 * each so that the next can refer to it. Text and counts pass through one RecordText, and the
 * choices come from one Random, so the order of calls decides the bytes.
 */
#include "tools/p21gen/p21_generator.h"

#include <string>
#include <vector>

#include "tools/p21gen/record_text.h"

namespace p21gen {
namespace {

// Name draws its index with Below(15), the length of this list. Both must change together, or new
// words are not picked and removed ones are read past the end.
constexpr const char* kWords[] = {"Wall", "Slab", "Door", "Window", "Column", "Beam", "Basic", "Exterior",
                                  "Interior", "Concrete", "Brick", "Glass", "Level", "Room", "Zone"};

class Writer {
 public:
  Writer(std::FILE* out, uint64_t seed, Options options) : t_(out), rnd_(seed), options_(options) {}

  // The size is tested only between groups, so the file passes the target by up to one group and
  // the closing lines.
  GeneratedFile Run(uint64_t target) {
    Header();
    Fixed();
    while (t_.Size() < target) Group();
    t_.Put("ENDSEC;\nEND-ISO-10303-21;\n");
    // RecordText has no destructor that flushes, so without this call the last part of the text,
    // up to about a mebibyte, would not reach the file.
    t_.Flush();
    return {t_.Size(), t_.Records()};
  }

 private:
  void Put(std::string_view s) { t_.Put(s); }
  void Num(uint64_t v) { t_.Num(v); }
  void Real(double v) { t_.Real(v); }
  uint64_t Begin(std::string_view keyword) {
    // An empty keyword opens a complex record, "#n=(", and gets no mark of its own; its partial
    // records are marked one by one through Typed.
    if (!options_.userDefined || keyword.empty()) return t_.Begin(keyword);
    return t_.Begin("!" + std::string(keyword));
  }
  void Keyword(std::string_view keyword) {
    if (options_.userDefined) t_.Char('!');
    t_.Put(keyword);
  }
  // A typed parameter "KEYWORD(".
  void Typed(std::string_view keyword) {
    Keyword(keyword);
    t_.Char('(');
  }
  void End() { t_.End(); }
  void Ref(uint64_t n) { t_.Ref(n); }
  void Guid() { t_.Guid(rnd_); }
  void Name() {
    t_.Char('\'');
    t_.Put(kWords[rnd_.Below(15)]);
    t_.Char(' ');
    t_.Put(kWords[rnd_.Below(15)]);
    switch (rnd_.Below(16)) {
      case 0: t_.Put(" it''s"); break;
      case 1: t_.Put(" \\X2\\00E400F6\\X0\\"); break;
      case 2: t_.Put(" \\X\\E9"); break;
      default: break;
    }
    t_.Char(':');
    Num(rnd_.Below(100000));
    t_.Char('\'');
  }

  void Header() {
    Put("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
        "FILE_NAME('synthetic.ifc','2004-01-31T12:00:00',('generator'),('bench'),'p21gen','p21gen','');\n"
        "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n");
  }

  // Instances every group refers back to, as real files do.
  void Fixed() {
    // These must stay the first two records: the person becomes #1 and the organization #2, which
    // the IFCPERSONANDORGANIZATION record names as fixed text. The whole method uses #1 to #6.
    Begin("IFCPERSON");
    Put("$,'Doe','John',$,$,$,$,$");
    End();
    Begin("IFCORGANIZATION");
    Put("$,'Bench',$,$,$");
    End();
    person_ = Begin("IFCPERSONANDORGANIZATION");
    Put("#1,#2,$");
    End();
    history_ = Begin("IFCOWNERHISTORY");
    Ref(person_);
    Put(",$,$,.NOCHANGE.,$,$,$,0");
    End();
    origin_ = Point();
    storey_ = Begin("IFCBUILDINGSTOREY");
    Guid();
    Put(",");
    Ref(history_);
    Put(",'Level 1',$,$,$,$,$,.ELEMENT.,0.");
    End();
  }

  uint64_t Point() {
    uint64_t n = Begin("IFCCARTESIANPOINT");
    t_.Char('(');
    Real(rnd_.Coordinate());
    t_.Char(',');
    Real(rnd_.Coordinate());
    t_.Char(',');
    Real(rnd_.Coordinate());
    t_.Char(')');
    End();
    return n;
  }

  uint64_t Direction() {
    uint64_t n = Begin("IFCDIRECTION");
    static constexpr const char* kDirs[] = {"(1.,0.,0.)", "(0.,1.,0.)", "(0.,0.,1.)", "(-1.,0.,0.)",
                                            "(0.7071067811865476,0.7071067811865475,0.)"};
    Put(kDirs[rnd_.Below(5)]);
    End();
    return n;
  }

  // Thirteen records at the least. The first group starts at #7 with four points, then directions
  // #11 and #12, placement #13, loop #14, bound #15, wall #16, value #17, property set #18 and the
  // relation #19.
  void Group() {
    uint64_t p[4];
    for (uint64_t& q : p) q = Point();
    uint64_t axis = Direction();
    uint64_t ref = Direction();
    uint64_t placement = Begin("IFCAXIS2PLACEMENT3D");
    Ref(p[0]);
    t_.Char(',');
    Ref(axis);
    t_.Char(',');
    Ref(ref);
    End();
    // Mixed case reaches the file unchanged, because Begin does not fold keywords.
    uint64_t loop = Begin("ifcPolyLoop");
    t_.Char('(');
    for (int i = 0; i < 4; ++i) {
      if (i) t_.Char(',');
      Ref(p[i]);
    }
    t_.Char(')');
    End();
    uint64_t bound = Begin("IFCFACEOUTERBOUND");
    Ref(loop);
    Put(",.T.");
    End();
    uint64_t wall = Begin("IFCWALLSTANDARDCASE");
    Guid();
    t_.Char(',');
    Ref(history_);
    t_.Char(',');
    Name();
    Put(",'Description with several words in it',$,");
    Ref(placement);
    Put(",$,");
    Name();
    End();
    elements_.push_back(wall);
    uint64_t value = Begin("IFCPROPERTYSINGLEVALUE");
    Put("'IsExternal',$,");
    switch (rnd_.Below(4)) {
      case 0:
        Typed("IFCBOOLEAN");
        // Typed opened the parenthesis, so each branch has to close it.
        Put(".T.)");
        break;
      case 1:
        Typed("IFCLENGTHMEASURE");
        Real(rnd_.Coordinate());
        t_.Char(')');
        break;
      case 2:
        Typed("IFCLABEL");
        Put("'Fire rating 90')");
        break;
      default:
        Typed("IFCINTEGER");
        Num(rnd_.Below(1000));
        t_.Char(')');
        break;
    }
    Put(",$");
    End();
    uint64_t pset = Begin("IFCPROPERTYSET");
    Guid();
    t_.Char(',');
    Ref(history_);
    Put(",'Pset_WallCommon',$,(");
    Ref(value);
    Put(")");
    End();
    Begin("IFCRELDEFINESBYPROPERTIES");
    Guid();
    t_.Char(',');
    Ref(history_);
    Put(",$,$,(");
    Ref(wall);
    Put("),");
    Ref(pset);
    End();
    (void)bound;
    if (rnd_.Below(50) == 0) Put("/* a comment between records */\n");
    if (rnd_.Below(200) == 0) {
      // A complex record without attributes or references. The final text closes both IFCPOINT and
      // the record, so End is not called.
      Begin("");
      Typed("IFCREPRESENTATIONITEM");
      t_.Char(')');
      Typed("IFCGEOMETRICREPRESENTATIONITEM");
      t_.Char(')');
      Typed("IFCPOINT");
      Put("));\n");
    }
    // One relation for each 200 walls. Its references reach back about 199 times 13, or 2587,
    // records. Walls gathered after the last full 200 are written without such a relation.
    if (elements_.size() >= 200) {
      Begin("IFCRELCONTAINEDINSPATIALSTRUCTURE");
      Guid();
      t_.Char(',');
      Ref(history_);
      Put(",$,$,(");
      for (size_t i = 0; i < elements_.size(); ++i) {
        if (i) t_.Char(',');
        Ref(elements_[i]);
      }
      Put("),");
      Ref(storey_);
      End();
      elements_.clear();
    }
  }

  RecordText t_;
  // One more or one fewer draw anywhere shifts the values that follow, so it changes the bytes a
  // given seed produces.
  Random rnd_;
  Options options_;
  uint64_t person_ = 0, history_ = 0, origin_ = 0, storey_ = 0;
  std::vector<uint64_t> elements_;
};

}  // namespace

// The caller keeps ownership of out and closes it. A target smaller than the header still gives a
// complete file with the fixed records and no groups.
GeneratedFile Generate(std::FILE* out, uint64_t targetBytes, uint64_t seed, Options options) {
  Writer w(out, seed, options);
  return w.Run(targetBytes);
}

}  // namespace p21gen
