// The propagation chains' entry: the positions of many rows in one call, handed back as numbers.
// Row i's three numbers are the very doubles tle2geo(tle, seconds) puts in its text when called
// at the row's issue time: the same reading of the element set, the same date, the same steps.
//
// An element set is read once, into a slot the engine numbers (tle2geoKeep), and used until the
// engine lets it go (tle2geoForget). A kept set answers as a freshly read one: before each
// propagation every field of the set is written back into an object of the same shape, so the
// propagation starts from the state the reading left (and a propagation reads nothing an earlier
// one left behind anyway).
//
// A set is kept small: its numbers in a Float64Array (outside the collector's objects), its other
// fields apart, and one object per list of fields, refilled for each propagation by a copier
// made for that list.
var tle2geoKept = [];
var tle2geoShapes = Object.create(null);

function tle2geoShape(satrec, keys) {
  var signature = keys.join(",");
  var shape = tle2geoShapes[signature];
  if (shape === undefined) {
    var body = "";
    for (var k = 0; k < keys.length; ++k)
      body += "s[" + JSON.stringify(keys[k]) + "] = v[" + k + "];";
    body += "for (var j = 0; j < o.length; j += 2) s[K[o[j]]] = o[j + 1];";
    shape = {
      scratch: satrec,
      fill: new Function("K", "return function (s, v, o) {" + body + "};")(keys)
    };
    tle2geoShapes[signature] = shape;
  }
  return shape;
}

// Reads an element set into a slot, exactly as tle2geo reads it; throws what tle2geo would throw.
function tle2geoKeep(slot, tle) {
  tle2geoKept[slot] = undefined;
  var satrec = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71, 142));
  var keys = Object.keys(satrec);
  var numbers = new Float64Array(keys.length);
  var others = [];
  for (var k = 0; k < keys.length; ++k) {
    var value = satrec[keys[k]];
    if (typeof value === "number") numbers[k] = value;
    else others.push(k, value);
  }
  tle2geoKept[slot] = {shape: tle2geoShape(satrec, keys), numbers: numbers, others: others};
  return "";
}

function tle2geoForget() {
  tle2geoKept = [];
  tle2geoShapes = Object.create(null);
  return "";
}

// The kept set of a slot, as an object in the state its reading left.
function tle2geoSatrec(slot) {
  var kept = tle2geoKept[slot];
  var shape = kept.shape;
  shape.fill(shape.scratch, kept.numbers, kept.others);
  return shape.scratch;
}

// rows: 3 numbers per row (slot, issue time in milliseconds, seconds ahead); out: 4 numbers per
// row (longitude, latitude, height, then 0, or 1 when tle2geo would have thrown: errors[i] then
// holds the thrown value's text). Rows not reached (the call was stopped) keep the fourth number
// the caller left there.
function tle2geoRows(rows, out, count, errors) {
  var date = new Date(0);
  // The issue time as `new Date()` takes it, and the date's Julian day and sidereal time: rows
  // issued together share them.
  var lastIssue = NaN, issued = 0, lastTime = NaN, julian = 0, sidereal = 0;
  for (var i = 0; i < count; ++i) {
    var o = 4 * i;
    try {
      var satrec = tle2geoSatrec(rows[3 * i]);
      var issue = rows[3 * i + 1];
      if (issue !== lastIssue) {
        lastIssue = issue;
        issued = new Date(issue).getTime();
      }
      date.setTime(issued + 1000 * Math.trunc(rows[3 * i + 2]));
      var time = date.getTime();
      if (time !== lastTime) {
        lastTime = time;
        julian = satellite.jday(date);
        sidereal = satellite.gstime(julian);
      }
      // satellite.propagate(satrec, date), without its argument copies.
      var position = satellite.sgp4(satrec, (julian - satrec.jdsatepoch) * 1440.0).position;
      var geodetic = satellite.eciToGeodetic(position, sidereal);
      out[o] = geodetic.longitude;
      out[o + 1] = geodetic.latitude;
      out[o + 2] = geodetic.height;
      out[o + 3] = 0;
    } catch (error) {
      errors[i] = String(error);
      out[o + 3] = 1;
    }
  }
  return "";
}
