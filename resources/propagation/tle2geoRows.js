// The propagation chains' entry: the positions of many rows in one call, handed back as numbers.
// Row i's three numbers are the very doubles tle2geo(tle, seconds) puts in its text when called
// at the row's issue time: the same reading of the element set, the same date, the same steps.
//
// An element set is read once, into a slot the engine numbers (tle2geoKeep), and used until the
// engine lets it go (tle2geoForget). A kept set answers as a freshly read one: a propagation
// writes into the set only what it reads back later in the same propagation (the time, the error
// code, the deep-space periodics), so no answer depends on the ones before it.
var tle2geoKept = [];

// Reads an element set into a slot, exactly as tle2geo reads it; throws what tle2geo would throw.
function tle2geoKeep(slot, tle) {
  tle2geoKept[slot] = undefined;
  tle2geoKept[slot] = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71, 142));
  return "";
}

function tle2geoForget() {
  tle2geoKept = [];
  return "";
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
      var satrec = tle2geoKept[rows[3 * i]];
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
