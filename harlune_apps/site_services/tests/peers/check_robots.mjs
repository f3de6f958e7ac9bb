// Reads a robots.txt the way crawlers do and answers which addresses each crawler may fetch.
// Usage: node check_robots.mjs <input.json>, the input being
//   {"robotsUrl": "https://host/robots.txt", "text": "...", "checks": [["GPTBot", "https://host/api/x"], ...]}
// Prints {"allowed": [true | false | null, ...], "sitemaps": [...]}; null where the parser has no answer
// (an address of another host).
import { readFileSync } from "node:fs";
import robotsParser from "robots-parser";

const input = JSON.parse(readFileSync(process.argv[2], "utf8"));
const robots = robotsParser(input.robotsUrl, input.text);
const allowed = input.checks.map(([agent, url]) => {
    const answer = robots.isAllowed(url, agent);
    return answer === undefined ? null : answer;
});
process.stdout.write(JSON.stringify({ allowed, sitemaps: robots.getSitemaps() }));
