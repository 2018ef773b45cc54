// Many steps of one element set in one call, for the pass search: evaluated after the short copy
// (it uses `satellite` from the library). The element set is read once; step a stands for
// a x 60 x 0.25 seconds after the context's now, exactly as tle2geo(tle, a * 60 * 0.25) takes it.
// Returns one line per step, first to first + count - 1, joined by "\n": the text tle2geo returns
// for that step, or "undefined" where tle2geo would throw.
function tle2geoSteps(tle, first, count) {
  var satrec = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71, 142));
  var now = new Date().getTime();
  var lines = new Array(count);
  for (var i = 0; i < count; ++i) {
    try {
      var date = new Date();
      date.setTime(now + 1000 * Math.trunc((first + i) * 60 * 0.25));
      var position = satellite.propagate(satrec, date).position;
      var geodetic = satellite.eciToGeodetic(position, satellite.gstime(date));
      lines[i] = JSON.stringify({
        longitude: geodetic.longitude,
        latitude: geodetic.latitude,
        height: geodetic.height
      });
    } catch (error) {
      lines[i] = "undefined";
    }
  }
  return lines.join("\n");
}
