function tle2geo(tle, timeAdd) {
  // Line 1 is code units 0 to 68, line 2 starts at 71 (after CR LF, or after two blanks).
  var satrec = satellite.twoline2satrec(tle.substring(0, 69), tle.substring(71, 142));
  var date = new Date();
  // Whole seconds only, cut toward zero: 61.9 is 61 s ahead, -5.7 is 5 s back. The step is
  // taken on the instant, never on local-time fields, which repeat an hour at the end of
  // daylight-saving time.
  date.setTime(date.getTime() + 1000 * Math.trunc(timeAdd));
  var position = satellite.propagate(satrec, date).position;
  var geodetic = satellite.eciToGeodetic(position, satellite.gstime(date));
  return JSON.stringify({
    longitude: geodetic.longitude,
    latitude: geodetic.latitude,
    height: geodetic.height
  });
}
