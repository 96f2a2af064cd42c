import { afterAll, describe, expect, it } from 'vitest';
import { dateTimeInputToWire, formatLocalDateTime, parseDateTime, wireToDateTimeInput } from './local-date-time';

const originalZone = process.env.TZ;
afterAll(() => {
  process.env.TZ = originalZone;
});

/** Runs `check` with the browser's zone set to `zone` (Node reads TZ again on each change). */
function inZone(zone: string, check: () => void) {
  process.env.TZ = zone;
  check();
}

describe('a date-and-time field to the wire', () => {
  it.each([
    ['Asia/Shanghai', '2026-12-14T09:30', '2026-12-14T09:30:00+08:00'],
    ['Asia/Kolkata', '2026-12-14T09:30', '2026-12-14T09:30:00+05:30'],
    ['America/St_Johns', '2026-12-14T09:30', '2026-12-14T09:30:00-03:30'],
    ['America/New_York', '2026-07-01T09:00', '2026-07-01T09:00:00-04:00'],
    ['America/New_York', '2026-12-01T09:00', '2026-12-01T09:00:00-05:00'],
    // The hour that the spring change skips is read as the same wall time an hour on.
    ['America/New_York', '2026-03-08T02:30', '2026-03-08T03:30:00-04:00'],
    ['UTC', '2026-12-14 23:59:59', '2026-12-14T23:59:59+00:00'],
    ['UTC', '0099-01-01T00:00', '0099-01-01T00:00:00+00:00'],
  ])('in %s %s is sent as %s', (zone, input, wire) => {
    inZone(zone, () => expect(dateTimeInputToWire(input)).toBe(wire));
  });

  it.each([
    ['', null],
    ['   ', null],
    ['next tuesday', 'next tuesday'],
    [' 2026-02-31T09:00 ', '2026-02-31T09:00'],
    ['2026-12-14T24:00', '2026-12-14T24:00'],
    ['2026-13-01T09:00', '2026-13-01T09:00'],
    ['2026-12-14', '2026-12-14'],
  ])('%j is sent as %j: blank is none, what does not parse goes unchanged', (input, wire) => {
    inZone('Asia/Shanghai', () => expect(dateTimeInputToWire(input)).toBe(wire));
  });
});

describe('a stored time in a date-and-time field', () => {
  it.each([
    ['Asia/Shanghai', '2026-12-14T09:30:00+08:00', '2026-12-14T09:30'],
    ['Asia/Shanghai', '2026-12-14T01:30:00Z', '2026-12-14T09:30'],
    // Another zone's midnight is still the previous evening here: the day comes from the moment.
    ['America/New_York', '2026-12-15T00:30:00+08:00', '2026-12-14T11:30'],
    ['America/New_York', '2026-12-14T09:30:15.250-05:00', '2026-12-14T09:30'],
    ['Asia/Shanghai', 'tomorrow morning at nine', 'tomorrow morning'],
    ['Asia/Shanghai', null, ''],
    ['Asia/Shanghai', '', ''],
  ])('in %s %j shows as %j', (zone, stored, input) => {
    inZone(zone, () => expect(wireToDateTimeInput(stored)).toBe(input));
  });

  it('goes back to the wire unchanged for a time the engine answered', () => {
    inZone('Europe/Berlin', () => {
      for (const stored of ['2026-03-29T01:00:00+01:00', '2026-10-25T09:00:00+01:00', '2026-06-30T23:59:00+02:00']) {
        expect(dateTimeInputToWire(wireToDateTimeInput(stored))).toBe(stored);
      }
    });
  });
});

describe('reading and showing times', () => {
  it('reads offsets as the moment they name and local texts as local time', () => {
    inZone('Asia/Tokyo', () => {
      expect(parseDateTime('2026-12-14T09:30:00+08:00')?.toISOString()).toBe('2026-12-14T01:30:00.000Z');
      expect(parseDateTime('2026-12-14T09:30')?.toISOString()).toBe('2026-12-14T00:30:00.000Z');
      expect(parseDateTime('2026-02-29T09:30')).toBeNull();
      expect(parseDateTime('2028-02-29T09:30')).not.toBeNull();
    });
  });

  it('shows a time in the local zone and an unreadable one as stored', () => {
    inZone('Asia/Shanghai', () => {
      expect(formatLocalDateTime('2026-12-14T01:05:00Z', 'en-US')).toBe('12/14/2026, 09:05');
      expect(formatLocalDateTime('2026-12-14T01:05:00Z', 'zh-CN')).toBe('2026/12/14 09:05');
      expect(formatLocalDateTime('someday', 'zh-CN')).toBe('someday');
    });
  });
});
