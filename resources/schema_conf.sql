-- The terminal database "sydconf.hdb": this till's own settings.
CREATE TABLE sysinfo (
  infokey TEXT NOT NULL COLLATE NOCASE UNIQUE,
  keyvalue TEXT
);
INSERT INTO sysinfo (infokey, keyvalue) VALUES
  ('yl', 'yes'),
  ('gx', 'no'),
  ('gxdk', '1'),
  ('astart', 'no'),
  ('print', 'no'),
  ('printer', ''),
  ('dyfs', '1'),
  ('xbj', '3'),
  -- The device behind each display port number.
  ('com1', '/dev/ttyS0'),
  ('com2', '/dev/ttyS1'),
  ('com3', '/dev/ttyS2'),
  ('com4', '/dev/ttyS3'),
  ('com5', '/dev/ttyS4'),
  ('com6', '/dev/ttyS5'),
  ('com7', '/dev/ttyS6'),
  ('com8', '/dev/ttyS7'),
  ('com9', '/dev/ttyS8'),
  ('com10', '/dev/ttyS9'),
  ('com11', '/dev/ttyS10'),
  ('com12', '/dev/ttyS11');
