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
// Kept sets are packed by columns. Sets with the same list of fields and the same method
// (near-Earth or deep-space) share a pool; a pool keeps a field once while every set of it holds
// the same value there (the deep-space terms of near-Earth sets, the modes), and otherwise in a
// column of one of three kinds: a Float64Array while the field holds only numbers; a Float64Array
// of the numbers while the field holds only texts of five digits (the satellite numbers, "25544"
// and "00005" alike, not "A1234"), each text written again for its propagation; a list of values
// beyond that. Columns come in chunks of tle2geoChunkRows rows, so a
// pool grows without copying. One object per pool is refilled for each propagation by a copier
// made for the pool's columns.
var tle2geoChunkRows = 4096;
var tle2geoPools = [];
var tle2geoPoolOf = Object.create(null);
// Slot -> its pool and its row in the pool.
var tle2geoSlotPool = new Int32Array(0);
var tle2geoSlotRow = new Int32Array(0);
// Sets read for one call only (the engine keeps no more sets): rows name them as -1 - index.
var tle2geoOnce = [];

// The copier for a pool's columns as they stand: (object, constants, chunk's columns, row).
function tle2geoCopier(pool) {
  var body = "";
  for (var k = 0; k < pool.keys.length; ++k) {
    var field = "s[" + JSON.stringify(pool.keys[k]) + "] = ";
    var kind = pool.kinds[k];
    body += field + (kind === 0 ? "K[" + k + "];"
        : kind === 3 ? "tle2geoFiveDigits(C[" + k + "][r]);" : "C[" + k + "][r];");
  }
  return new Function("s", "K", "C", "r", body);
}

function tle2geoPoolFor(satrec, keys) {
  var signature = keys.join(",") + "|" + String(satrec.method);
  var number = tle2geoPoolOf[signature];
  if (number === undefined) {
    var constants = new Array(keys.length);
    var kinds = new Array(keys.length);
    for (var k = 0; k < keys.length; ++k) {
      constants[k] = satrec[keys[k]];
      kinds[k] = 0;
    }
    number = tle2geoPools.length;
    var pool = {number: number, keys: keys, scratch: satrec, constants: constants, kinds: kinds,
                chunks: [], rows: 0, copy: null};
    pool.copy = tle2geoCopier(pool);
    tle2geoPools.push(pool);
    tle2geoPoolOf[signature] = number;
  }
  return tle2geoPools[number];
}

// True when the value is a text of five digits; such a text is kept as its number.
function tle2geoNumberText(value) {
  return typeof value === "string" && /^[0-9]{5}$/.test(value);
}

// The text of five digits kept as this number.
function tle2geoFiveDigits(number) {
  return String(number).padStart(5, "0");
}

// A new column of kind 1 (numbers), 3 (number texts) or 2 (any values) for field k in every
// chunk of the pool, holding what the field held so far.
function tle2geoWiden(pool, k, kind) {
  var wasKind = pool.kinds[k];
  for (var c = 0; c < pool.chunks.length; ++c) {
    var chunk = pool.chunks[c];
    var was = chunk[k];
    var column = kind === 2 ? new Array(tle2geoChunkRows) : new Float64Array(tle2geoChunkRows);
    for (var r = 0; r < tle2geoChunkRows; ++r) {
      var value = was ? (wasKind === 3 ? tle2geoFiveDigits(was[r]) : was[r]) : pool.constants[k];
      column[r] = kind === 3 ? Number(value) : value;
    }
    chunk[k] = column;
  }
  pool.kinds[k] = kind;
  pool.copy = tle2geoCopier(pool);
}

function tle2geoGrown(array, size) {
  if (size <= array.length) return array;
  var grown = new Int32Array(Math.max(size, 2 * array.length, 1024));
  grown.set(array);
  return grown;
}

// Reads an element set into a slot, exactly as tle2geo reads it; throws what tle2geo would throw.
// `once`: the set answers only the coming call, from slot -1 - slot.
function tle2geoKeep(slot, tle, once) {
  if (once) tle2geoOnce[slot] = undefined;
  var satrec = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71, 142));
  if (once) {
    tle2geoOnce[slot] = satrec;
    return "";
  }
  var keys = Object.keys(satrec);
  var pool = tle2geoPoolFor(satrec, keys);
  var row = pool.rows;
  var r = row % tle2geoChunkRows;
  if (r === 0) {
    var fresh = new Array(keys.length);
    for (var f = 0; f < keys.length; ++f) {
      var kind = pool.kinds[f];
      fresh[f] = kind === 0 ? null
          : kind === 2 ? new Array(tle2geoChunkRows) : new Float64Array(tle2geoChunkRows);
    }
    pool.chunks.push(fresh);
  }
  var chunk = pool.chunks[pool.chunks.length - 1];
  for (var k = 0; k < keys.length; ++k) {
    var value = satrec[keys[k]];
    if (pool.kinds[k] === 0) {
      if (Object.is(value, pool.constants[k])) continue;
      var constant = pool.constants[k];
      tle2geoWiden(pool, k, typeof value === "number" && typeof constant === "number" ? 1
          : tle2geoNumberText(value) && tle2geoNumberText(constant) ? 3 : 2);
    } else if ((pool.kinds[k] === 1 && typeof value !== "number") ||
               (pool.kinds[k] === 3 && !tle2geoNumberText(value))) {
      tle2geoWiden(pool, k, 2);
    }
    chunk[k][r] = pool.kinds[k] === 3 ? Number(value) : value;
  }
  pool.rows = row + 1;
  tle2geoSlotPool = tle2geoGrown(tle2geoSlotPool, slot + 1);
  tle2geoSlotRow = tle2geoGrown(tle2geoSlotRow, slot + 1);
  tle2geoSlotPool[slot] = pool.number;
  tle2geoSlotRow[slot] = row;
  return "";
}

function tle2geoForget() {
  tle2geoPools = [];
  tle2geoPoolOf = Object.create(null);
  tle2geoSlotPool = new Int32Array(0);
  tle2geoSlotRow = new Int32Array(0);
  tle2geoOnce = [];
  return "";
}

// The set of a slot, as an object in the state its reading left.
function tle2geoSatrec(slot) {
  if (slot < 0) return tle2geoOnce[-1 - slot];
  var pool = tle2geoPools[tle2geoSlotPool[slot]];
  var row = tle2geoSlotRow[slot];
  pool.copy(pool.scratch, pool.constants, pool.chunks[(row / tle2geoChunkRows) | 0],
            row % tle2geoChunkRows);
  return pool.scratch;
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
